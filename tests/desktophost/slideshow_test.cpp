// The slideshow package (Files.js) in the real host: pages and settings scripts written by the
// program's own page writer, Files.js copied beside them from the program folder as the program
// does, what reaches the screen read back from the X server.

#include "hostsession.h"

#include "core/appstate.h"
#include "tests/support/scriptedprompter.h"
#include "wallpaper/activepagewriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace
{

const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor Blue(0, 0, 255);
const QColor Yellow(255, 255, 0);
const qint32 YellowNumber = 255 + 256 * 255; // the page's colour number: red + 256 * green

// Reports every change of the slideshow on the console, where the test reads it.
const char *const Follower = R"(
document.addEventListener("lumarotransitionstart", function (e) {
    console.info("slideshow start " + e.detail.effect + " " + e.detail.index);
});
document.addEventListener("lumarotransitionend", function (e) {
    console.info("slideshow end " + e.detail.effect + " " + e.detail.index);
});
)";

// The real host on a private screen, with pages written the way the program writes them.
class SlideshowSession
{
public:
    SlideshowSession() : session(QSize(640, 480))
    {
        state.appDir = HostSession::appDir();
        state.windowsDir = session.windowsDir();
        state.movieBackColor = YellowNumber;
        settings.scheme = Scheme::Slideshow;
        settings.tranMethod = 24;
        settings.filterTime = QStringLiteral("1");
        settings.delayTime = QStringLiteral("2");
        settings.randomBegin = 0;
        settings.stretchPic = 1;
        settings.screen = session.screenSize();
        session.setHostEnvironment(QStringLiteral("VELISTO_DESKTOP_INJECT"),
                                   session.writeFile(QStringLiteral("follower.js"), Follower));
    }

    QString picture(const QString &name, const QImage &image, const char *format) const
    {
        const QString path = session.root() + QStringLiteral("/pictures/") + name;
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        EXPECT_TRUE(image.save(path, format)) << path.toStdString();
        return path;
    }

    QString solid(const QString &name, QColor colour, const char *format = "PNG") const
    {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(colour);
        return picture(name, image, format);
    }

    // A Targa picture of one colour, which no Qt writer makes: an uncompressed 24-bit one,
    // laid out byte by byte.
    QString solidTarga(const QString &name, QColor colour) const
    {
        const int w = 160, h = 120;
        QByteArray tga(18, '\0');
        tga[2] = 2; // true colour, uncompressed
        tga[12] = char(w & 0xFF);
        tga[13] = char(w >> 8);
        tga[14] = char(h & 0xFF);
        tga[15] = char(h >> 8);
        tga[16] = 24;
        const char pixel[3] = {char(colour.blue()), char(colour.green()), char(colour.red())};
        for (int i = 0; i < w * h; ++i)
            tga.append(pixel, 3);
        return bytes(name, tga);
    }

    QString bytes(const QString &name, const QByteArray &content) const
    {
        return session.writeFile(QStringLiteral("pictures/") + name, content);
    }

    // Writes the page and lumset.js as the program does, lays Files.js beside them, points the
    // Active Desktop at the page and waits until the page has started its slideshow.
    void apply(bool waitForStart = true)
    {
        ActivePageWriter writer(state, prompter);
        ASSERT_EQ(writer.write(settings), ActivePageWriter::Result::Written);
        copyPackage();
        restart();
        ASSERT_EQ(session.activeDeskTop(writer.pagePath()), 1);
        if (waitForStart) {
            ASSERT_TRUE(session.waitForConsole(QStringLiteral("slideshow end"), 30000))
                << session.consoleLines().join(QLatin1Char('\n')).toStdString();
        }
    }

    // A settings script of the user's own making in place of the written one.
    void applyScript(const QByteArray &script)
    {
        ActivePageWriter writer(state, prompter);
        ASSERT_EQ(writer.write(settings), ActivePageWriter::Result::Written);
        QFile f(writer.scriptPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(script);
        f.close();
        copyPackage();
        restart();
        ASSERT_EQ(session.activeDeskTop(writer.pagePath()), 1);
    }

    // Applies again to the running host, as the program's apply button does.
    void reapply()
    {
        ActivePageWriter writer(state, prompter);
        ASSERT_EQ(writer.write(settings), ActivePageWriter::Result::Written);
        copyPackage();
        session.clearConsole();
        ASSERT_EQ(session.activeDeskTop(writer.pagePath()), 1);
    }

    // Each case meets a host of its own, started by the library as after a log-in, so nothing
    // of an earlier page (its scripts in the engine's cache among them) is left.
    void restart()
    {
        if (session.hostPid() != 0)
            session.stopHost();
        session.clearConsole();
    }

    void copyPackage() const
    {
        const QString target = session.systemDir() + QStringLiteral("/Files.js");
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(HostSession::appDir() + QStringLiteral("Files.js"), target));
    }

    // Lines of the console that tell of a change: "start <effect> <index>" / "end ...".
    QList<QStringList> changes(const QString &phase) const
    {
        QList<QStringList> out;
        const QString prefix = QStringLiteral("slideshow ") + phase + QLatin1Char(' ');
        for (const QString &line : session.consoleLines()) {
            const QString message = line.section(QLatin1Char('\t'), 3);
            if (message.startsWith(prefix))
                out << message.mid(prefix.size()).split(QLatin1Char(' '));
        }
        return out;
    }

    // Errors of script on the page, each with its source.
    QString scriptErrors() const { return session.consoleErrors().join(QLatin1Char('\n')); }

    // The colours seen at a point, sampled until the deadline, as the sequence of the known
    // colours the point showed (repeats folded, colours between two known ones left out).
    QList<QColor> colourSequence(QPoint at, const QList<QColor> &known, int ms,
                                 int wanted = 1000) const
    {
        QList<QColor> seen;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && seen.size() < wanted) {
            const QColor c = session.colourAt(at);
            for (const QColor &k : known) {
                if (HostSession::near(c, k, 24) && (seen.isEmpty() || seen.last() != k))
                    seen << k;
            }
            QThread::msleep(40);
        }
        return seen;
    }

    HostSession session;
    AppState state;
    ActivePageSettings settings;
    ScriptedPrompter prompter;
};

std::string names(const QList<QColor> &colours)
{
    std::string out;
    for (const QColor &c : colours)
        out += c.name().toStdString() + " ";
    return out;
}

class SlideshowTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m.session.ready()); }
    SlideshowSession m;
};

// Three pictures of three formats, among them one Chromium does not read itself, come in list
// order, round and again, each for the delay.
TEST_F(SlideshowTest, ShowsTheListInOrder)
{
    // Targa: a format the host decodes for the page.
    m.state.slideList = {m.solid(QStringLiteral("red.jpg"), Red, "JPG"),
                         m.solid(QStringLiteral("green.png"), Green, "PNG"),
                         m.solidTarga(QStringLiteral("blue.tga"), Blue)};
    m.apply();
    const QList<QColor> seen = m.colourSequence({320, 240}, {Red, Green, Blue}, 20000, 5);
    const QList<QColor> expected = {Red, Green, Blue, Red, Green};
    EXPECT_EQ(seen, expected) << names(seen);
    EXPECT_EQ(m.scriptErrors().toStdString(), "");
}

// Each picture stays for the delay: two seconds, not the transition's one and not ten.
TEST_F(SlideshowTest, EachPictureStaysForTheDelay)
{
    m.settings.filterTime = QStringLiteral("0");
    m.state.slideList = {m.solid(QStringLiteral("red.png"), Red),
                         m.solid(QStringLiteral("green.png"), Green)};
    m.apply();
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Red));
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Green, 10000));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Red, 10000));
    EXPECT_GE(clock.elapsed(), 1700);
    EXPECT_LE(clock.elapsed(), 3500);
}

// A new list applied to the running host: the old picture stays on screen until the new one is
// up, neither black nor the page's background colour between them.
TEST_F(SlideshowTest, NewListFollowsTheOldPictureDirectly)
{
    m.settings.filterTime = QStringLiteral("0");
    m.settings.delayTime = QStringLiteral("60");
    m.state.slideList = {m.solid(QStringLiteral("red.png"), Red)};
    m.apply();
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Red));
    m.state.slideList = {m.solid(QStringLiteral("green.png"), Green)};
    m.reapply();
    QList<QColor> strangers;
    QElapsedTimer clock;
    clock.start();
    bool green = false;
    while (clock.elapsed() < 10000 && !green) {
        const QColor c = m.session.colourAt({320, 240});
        green = HostSession::near(c, Green, 24);
        if (!green && !HostSession::near(c, Red, 24))
            strangers << c;
    }
    EXPECT_TRUE(green);
    EXPECT_TRUE(strangers.isEmpty())
        << strangers.size() << " samples of neither picture: " << names(strangers.mid(0, 5));
}

// With a random beginning the first picture is not always the first of the list.
TEST_F(SlideshowTest, RandomBeginStartsAnywhere)
{
    m.settings.randomBegin = 1;
    m.settings.delayTime = QStringLiteral("60");
    m.state.slideList = {m.solid(QStringLiteral("red.png"), Red),
                         m.solid(QStringLiteral("green.png"), Green),
                         m.solid(QStringLiteral("blue.png"), Blue)};
    QSet<QString> firsts;
    for (int run = 0; run < 8 && firsts.size() < 2; ++run) {
        m.apply();
        const QList<QStringList> ends = m.changes(QStringLiteral("end"));
        ASSERT_FALSE(ends.isEmpty());
        firsts << ends.first().value(1);
    }
    EXPECT_GE(firsts.size(), 2) << "always began with " << firsts.values().join(',').toStdString();
}

// New settings applied while the host runs reach the page at once: the next change uses the new
// transition, not the one of the script the page first loaded.
TEST_F(SlideshowTest, SettingsAppliedAgainReachTheRunningPage)
{
    m.settings.tranMethod = 6;
    m.settings.delayTime = QStringLiteral("1");
    m.state.slideList = {m.solid(QStringLiteral("red.png"), Red),
                         m.solid(QStringLiteral("green.png"), Green)};
    m.apply();
    m.settings.tranMethod = 9;
    m.reapply();
    ASSERT_TRUE(HostSession::waitUntil(
        [&] { return m.changes(QStringLiteral("start")).size() >= 2; }, 15000));
    EXPECT_EQ(m.changes(QStringLiteral("start")).at(1).value(0), QStringLiteral("9"))
        << m.session.consoleLines().join(QLatin1Char('\n')).toStdString();
}

// ---- transitions --------------------------------------------------------------------------

// What a frame half way through an effect from red (old) to green (new) must look like.
struct Look {
    QList<QPointF> fresh; // fractions of the screen showing the new picture
    QList<QPointF> old;   // ... still the old one
    enum Pattern { Places, ColumnsAlternate, RowsAlternate, Checkerboard, Grain, Mixed } pattern;
};

Look lookOf(int effect)
{
    using P = QPointF;
    const P centre(0.5, 0.5);
    const QList<P> corners = {P(0.03, 0.03), P(0.97, 0.97), P(0.97, 0.03), P(0.03, 0.97)};
    switch (effect) {
    case 0: // box in: the new picture closes in from the edges
        return {{P(0.1, 0.5), P(0.5, 0.1), P(0.9, 0.5), P(0.5, 0.9)}, {centre}, Look::Places};
    case 1: // box out
        return {{centre}, {P(0.1, 0.5), P(0.5, 0.1), P(0.9, 0.5), P(0.5, 0.9)}, Look::Places};
    case 2: // circle in
        return {corners, {centre}, Look::Places};
    case 3: // circle out
        return {{centre}, corners, Look::Places};
    case 4: // wipe up: from the bottom
        return {{P(0.5, 0.9)}, {P(0.5, 0.1)}, Look::Places};
    case 5: // wipe down
        return {{P(0.5, 0.1)}, {P(0.5, 0.9)}, Look::Places};
    case 6: // wipe right
        return {{P(0.1, 0.5)}, {P(0.9, 0.5)}, Look::Places};
    case 7: // wipe left
        return {{P(0.9, 0.5)}, {P(0.1, 0.5)}, Look::Places};
    case 8: // vertical blinds
        return {{}, {}, Look::ColumnsAlternate};
    case 9: // horizontal blinds
        return {{}, {}, Look::RowsAlternate};
    case 10: // checkerboard across
    case 11: // checkerboard down
        return {{}, {}, Look::Checkerboard};
    case 12: // random dissolve
        return {{}, {}, Look::Grain};
    case 13: // split vertical in: from both sides towards the middle
        return {{P(0.05, 0.5), P(0.95, 0.5)}, {centre}, Look::Places};
    case 14: // split vertical out
        return {{centre}, {P(0.05, 0.5), P(0.95, 0.5)}, Look::Places};
    case 15: // split horizontal in
        return {{P(0.5, 0.05), P(0.5, 0.95)}, {centre}, Look::Places};
    case 16: // split horizontal out
        return {{centre}, {P(0.5, 0.05), P(0.5, 0.95)}, Look::Places};
    case 17: // strips left down: from the top right corner
        return {{P(0.97, 0.03)}, {P(0.03, 0.97)}, Look::Places};
    case 18: // strips left up: from the bottom right corner
        return {{P(0.97, 0.97)}, {P(0.03, 0.03)}, Look::Places};
    case 19: // strips right down: from the top left corner
        return {{P(0.03, 0.03)}, {P(0.97, 0.97)}, Look::Places};
    case 20: // strips right up: from the bottom left corner
        return {{P(0.03, 0.97)}, {P(0.97, 0.03)}, Look::Places};
    case 21: // random bars horizontal: whole rows turn
        return {{}, {}, Look::RowsAlternate};
    case 22: // random bars vertical: whole columns turn
        return {{}, {}, Look::ColumnsAlternate};
    default: // blend
        return {{}, {}, Look::Mixed};
    }
}

enum class Kind { Old, Fresh, Other };

Kind kindOf(QColor c)
{
    if (HostSession::near(c, Red, 40))
        return Kind::Old;
    if (HostSession::near(c, Green, 40))
        return Kind::Fresh;
    return Kind::Other;
}

// Changes between old and new along a line of the frame.
int turns(const QImage &frame, QPoint from, QPoint step, int count)
{
    int changes = 0;
    Kind last = Kind::Other;
    for (int i = 0; i < count; ++i) {
        const Kind k = kindOf(frame.pixelColor(from + step * i));
        if (k == Kind::Other)
            continue;
        if (last != Kind::Other && k != last)
            ++changes;
        last = k;
    }
    return changes;
}

int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2)
            if (!HostSession::near(a.pixelColor(x, y), b.pixelColor(x, y), 24))
                ++n;
    return n * 4;
}

// Checks the frame against the look of the effect; empty when it fits.
std::string misfit(int effect, const QImage &frame)
{
    const Look look = lookOf(effect);
    const QSize size = frame.size();
    std::string out;
    const auto at = [&](QPointF f) {
        return QPoint(int(f.x() * (size.width() - 1)), int(f.y() * (size.height() - 1)));
    };
    for (const QPointF &f : look.fresh)
        if (kindOf(frame.pixelColor(at(f))) != Kind::Fresh)
            out += "not new at " + std::to_string(f.x()) + "," + std::to_string(f.y()) + "; ";
    for (const QPointF &f : look.old)
        if (kindOf(frame.pixelColor(at(f))) != Kind::Old)
            out += "not old at " + std::to_string(f.x()) + "," + std::to_string(f.y()) + "; ";
    const int w = size.width(), h = size.height();
    // Along a row through the middle and along a column through the middle.
    const int across = turns(frame, {0, h / 2 + 3}, {1, 0}, w);
    const int down = turns(frame, {w / 2 + 3, 0}, {0, 1}, h);
    switch (look.pattern) {
    case Look::ColumnsAlternate:
        if (across < 6 || down > 1)
            out += "no columns: " + std::to_string(across) + " across, " + std::to_string(down) +
                   " down; ";
        break;
    case Look::RowsAlternate:
        if (down < 6 || across > 1)
            out += "no rows: " + std::to_string(across) + " across, " + std::to_string(down) +
                   " down; ";
        break;
    case Look::Checkerboard:
        if (across < 4 || down < 4)
            out += "no checkerboard: " + std::to_string(across) + " across, " +
                   std::to_string(down) + " down; ";
        break;
    case Look::Grain:
        if (across < 40 || down < 40)
            out += "no grain: " + std::to_string(across) + " across, " + std::to_string(down) +
                   " down; ";
        break;
    case Look::Mixed: {
        const QColor c = frame.pixelColor(w / 2, h / 2);
        if (kindOf(c) != Kind::Other || c.red() < 40 || c.green() < 40 || c.blue() > 40)
            out += "no blend: " + c.name().toStdString() + "; ";
        break;
    }
    case Look::Places:
        break;
    }
    return out;
}

// One host for all effects: each case writes its page and the host shows it anew.
class TransitionTest : public testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite() { s_m = new SlideshowSession; }
    static void TearDownTestSuite()
    {
        delete s_m;
        s_m = nullptr;
    }
    static SlideshowSession *s_m;
};
SlideshowSession *TransitionTest::s_m = nullptr;

// Half way through, the screen shows neither the old nor the new picture but a frame that looks
// like the effect's name; no script error on the way.
TEST_P(TransitionTest, HalfWayLooksLikeItsName)
{
    SlideshowSession &m = *s_m;
    ASSERT_TRUE(m.session.ready());
    const int method = GetParam();
    m.settings.tranMethod = method;
    m.settings.filterTime = QStringLiteral("4");
    m.settings.delayTime = QStringLiteral("1");
    m.state.slideList = {m.solid(QStringLiteral("red.png"), Red),
                         m.solid(QStringLiteral("green.png"), Green)};
    m.apply();
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Red));
    const QImage before = m.session.screenshot();
    ASSERT_TRUE(m.session.waitForConsole(QStringLiteral("slideshow start"), 10000));
    // The first "start" is the first picture's, shown without a transition.
    ASSERT_TRUE(HostSession::waitUntil(
        [&] { return m.changes(QStringLiteral("start")).size() >= 2; }, 10000));
    QThread::msleep(2000);
    const QImage half = m.session.screenshot();
    ASSERT_TRUE(HostSession::waitUntil([&] { return m.changes(QStringLiteral("end")).size() >= 2; },
                                       10000));
    QThread::msleep(300);
    const QImage after = m.session.screenshot();

    const int effect = m.changes(QStringLiteral("start")).at(1).value(0).toInt();
    if (method == 23)
        EXPECT_TRUE(effect >= 0 && effect <= 22) << effect;
    else if (method < 0 || method > 24)
        EXPECT_EQ(effect, 24);
    else
        EXPECT_EQ(effect, method);
    EXPECT_TRUE(HostSession::near(after.pixelColor(320, 240), Green, 24));
    const int area = half.width() * half.height();
    EXPECT_GT(differingPixels(half, before), area / 20) << "half way still the old picture";
    EXPECT_GT(differingPixels(half, after), area / 20) << "half way already the new picture";
    const std::string why = misfit(effect, half);
    EXPECT_EQ(why, "") << "effect " << effect;
    if (!why.empty())
        half.save(m.session.root() + QStringLiteral("/../transition-%1.png").arg(method));
    EXPECT_EQ(m.scriptErrors().toStdString(), "");
}

// Every entry of the list, 23 picking one of the others, -1 and a number past the list meaning
// the blend.
INSTANTIATE_TEST_SUITE_P(EveryEffect, TransitionTest,
                         testing::Values(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 24, -1));

// ---- place and size ---------------------------------------------------------------------------

// The region scheme puts the slideshow into the region's rectangle, the area numbers scaled from
// the screen the settings were written for to the monitor the page is on.
TEST_F(SlideshowTest, RegionSchemeFillsTheRegionsRectangle)
{
    m.settings.scheme = Scheme::PictureWithSlideshowRegion;
    m.settings.screenQuietPic.clear();
    // Written for a screen twice the size: the region is x 320..960, y 240..720 there.
    m.settings.screen = QSize(1280, 960);
    m.settings.regionPicture = QSizeF(1280, 960);
    m.settings.region = QRectF(320, 240, 640, 480);
    QImage halves(200, 100, QImage::Format_RGB32);
    halves.fill(Red);
    QPainter(&halves).fillRect(100, 0, 100, 100, Blue);
    m.state.slideList = {m.picture(QStringLiteral("halves.png"), halves, "PNG")};
    m.apply();
    // On this 640 x 480 monitor: x 160..480, y 120..360, stretched.
    ASSERT_TRUE(m.session.waitForColour({165, 125}, Red));
    const QImage shot = m.session.screenshot();
    const auto is = [&](QPoint p, QColor c) {
        return HostSession::near(shot.pixelColor(p), c, 24);
    };
    EXPECT_TRUE(is({165, 125}, Red));
    EXPECT_TRUE(is({315, 355}, Red));
    EXPECT_TRUE(is({325, 125}, Blue));
    EXPECT_TRUE(is({475, 355}, Blue));
    for (const QPoint p : {QPoint(155, 240), QPoint(485, 240), QPoint(320, 115), QPoint(320, 365),
                           QPoint(20, 20), QPoint(620, 460)})
        EXPECT_FALSE(is(p, Red) || is(p, Blue)) << p.x() << "," << p.y();
    EXPECT_EQ(m.scriptErrors().toStdString(), "");
}

// Not stretched, a tall picture fits the area's height, centred, the page's background colour on
// both sides.
TEST_F(SlideshowTest, FittedPictureKeepsItsAspectOnTheBackgroundColour)
{
    m.settings.stretchPic = 0;
    QImage tall(100, 200, QImage::Format_RGB32);
    tall.fill(Blue);
    m.state.slideList = {m.picture(QStringLiteral("tall.png"), tall, "PNG")};
    m.apply();
    // 480 high makes it 240 wide: x 200..440.
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Blue));
    const QImage shot = m.session.screenshot();
    const auto is = [&](QPoint p, QColor c) {
        return HostSession::near(shot.pixelColor(p), c, 24);
    };
    EXPECT_TRUE(is({205, 5}, Blue));
    EXPECT_TRUE(is({435, 475}, Blue));
    EXPECT_TRUE(is({195, 240}, Yellow));
    EXPECT_TRUE(is({445, 240}, Yellow));
    EXPECT_TRUE(is({10, 10}, Yellow));
    EXPECT_TRUE(is({630, 470}, Yellow));
}

// ---- bad input --------------------------------------------------------------------------------

// A missing and an empty file between two pictures are passed over: the screen goes from one
// picture straight to the next and round again.
TEST_F(SlideshowTest, MissingAndEmptyPicturesAreSkipped)
{
    m.state.slideList = {m.solid(QStringLiteral("red.png"), Red),
                         m.session.root() + QStringLiteral("/pictures/missing.jpg"),
                         m.bytes(QStringLiteral("empty.jpg"), QByteArray()),
                         m.solid(QStringLiteral("green.png"), Green)};
    m.apply();
    // The page's background shows until the first picture is decoded; after that it must
    // never show again, since a skipped file is no picture of its own.
    QList<QColor> seen = m.colourSequence({320, 240}, {Red, Green, Yellow}, 15000, 4);
    if (!seen.isEmpty() && seen.front() == Yellow)
        seen.removeFirst();
    seen = seen.mid(0, 3);
    const QList<QColor> expected = {Red, Green, Red};
    EXPECT_EQ(seen, expected) << names(seen);
    EXPECT_EQ(m.scriptErrors().toStdString(), "");
}

// A picture deleted while the slideshow runs is passed over from the next round on, as a
// missing one is from the start.
TEST_F(SlideshowTest, PictureDeletedMeanwhileIsSkipped)
{
    m.settings.filterTime = QStringLiteral("0");
    m.state.slideList = {m.solid(QStringLiteral("red.png"), Red),
                         m.solid(QStringLiteral("green.png"), Green),
                         m.solid(QStringLiteral("blue.png"), Blue)};
    m.apply();
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Green, 10000));
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Blue, 10000));
    ASSERT_TRUE(QFile::remove(m.state.slideList.at(1)));
    const QList<QColor> seen = m.colourSequence({320, 240}, {Red, Green, Blue}, 12000, 5);
    const QList<QColor> expected = {Blue, Red, Blue, Red, Blue};
    EXPECT_EQ(seen, expected) << names(seen);
    EXPECT_EQ(m.scriptErrors().toStdString(), "");
}

// When no file of the list can be shown the page keeps its background colour, quietly.
TEST_F(SlideshowTest, ListOfOnlyBrokenFilesShowsTheBackground)
{
    m.state.slideList = {m.session.root() + QStringLiteral("/pictures/missing.jpg"),
                         m.bytes(QStringLiteral("empty.jpg"), QByteArray()),
                         m.bytes(QStringLiteral("text.jpg"), "no picture at all\n"),
                         m.bytes(QStringLiteral("cut.png"), QByteArray("\x89PNG\r\n\x1a\n", 8))};
    m.apply(false);
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Yellow, 20000));
    QThread::msleep(3000);
    EXPECT_TRUE(HostSession::near(m.session.colourAt({320, 240}), Yellow));
    EXPECT_TRUE(HostSession::near(m.session.colourAt({5, 5}), Yellow));
    EXPECT_EQ(m.scriptErrors().toStdString(), "");
}

// Names that are not URLs: quotes, ampersands, angle brackets, a closing script tag, line
// separators, "#", "?", "%", spaces and Chinese characters, all shown in order.
TEST_F(SlideshowTest, PathsOfEveryCharacterAreShown)
{
    m.settings.filterTime = QStringLiteral("0");
    m.state.slideList = {
        m.solid(QStringLiteral("a \"quoted\" & <angled> 壁纸 #1?.jpg"), Red, "JPG"),
        m.solid(QStringLiteral("x</script>%41%2e\u2028\n.bmp"), Green, "BMP"),
        m.solid(QStringLiteral("百分 %25 ?q=1#top.png"), Blue, "PNG")};
    m.apply();
    const QList<QColor> seen = m.colourSequence({320, 240}, {Red, Green, Blue}, 15000, 3);
    const QList<QColor> expected = {Red, Green, Blue};
    EXPECT_EQ(seen, expected) << names(seen) << m.session.consoleLines().join('\n').toStdString();
    EXPECT_EQ(m.scriptErrors().toStdString(), "");
}

// Settings scripts edited by hand into nonsense: the page stays quiet and shows what it can.
TEST_F(SlideshowTest, GarbageSettingsGiveNoScriptError)
{
    const QString red = m.solid(QStringLiteral("red.png"), Red);
    m.state.slideList = {red};
    const QByteArray quoted = "\"" + red.toUtf8() + "\"";
    // The host lets a page read what lies beside it whatever names it; a list that is no list
    // is no list of its own to the host.
    const QString beside = m.session.systemDir() + QStringLiteral("/red.png");
    QFile::copy(red, beside);
    const QByteArray besideQuoted = "\"" + beside.toUtf8() + "\"";
    struct Case {
        QByteArray script;
        QColor shows;
    };
    const QList<Case> cases = {
        {"tranmethod=\"x\";filtertime=-5;delaytime=1e308;cx=0;cy=-1;areaLeft=NaN;"
         "areaWidth=\"wide\";paperfile=42;",
         Yellow},
        {"paperfile=new Array(null, 5, {}, \"\", \"/no/such.jpg\", " + quoted +
             ");delaytime=-1;filtertime=1e9;tranmethod=99;areaLeft=-1e30;areaTop=1e30;"
             "areaWidth=1e30;areaHeight=-4;cx=1e-300;cy=Infinity;randombegin={};stretchpic=[];",
         Red},
        {"paperfile=" + besideQuoted + ";tranmethod=3.5;stretchpic=\"1\";delaytime=\"soon\";", Red},
        {"paperfile={length: 1e9, 0: " + quoted + "};delaytime=0;", Yellow},
        {"Object.defineProperty(window, \"paperfile\", {get: function () { throw 1; }});"
         "Object.defineProperty(window, \"delaytime\", {get: function () { throw 2; }});",
         Yellow},
        {"paperfile=new Array(\"\\ud800.jpg\", " + quoted + ");", Red},
    };
    for (const Case &c : cases) {
        m.applyScript(c.script);
        // A picture shown tells the page is the new one; the background alone cannot.
        if (c.shows != Yellow) {
            EXPECT_TRUE(m.session.waitForConsole(QStringLiteral("slideshow end")))
                << c.script.toStdString() << "\n"
                << m.session.consoleLines().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_TRUE(m.session.waitForColour({320, 240}, c.shows, 20000)) << c.script.toStdString();
        QThread::msleep(1500);
        EXPECT_EQ(m.scriptErrors().toStdString(), "") << c.script.toStdString();
    }
}

// A settings script that is no script at all stops with its own syntax error; the package itself
// raises none and the page shows its background.
TEST_F(SlideshowTest, SettingsThatAreNoScriptLeaveThePackageQuiet)
{
    m.state.slideList = {m.solid(QStringLiteral("red.png"), Red)};
    m.applyScript(QByteArray("paperfile=new Array(\"/a\"b.jpg\");\r\n@@ \x01\xff }}"));
    ASSERT_TRUE(m.session.waitForColour({320, 240}, Yellow, 20000));
    QThread::msleep(1500);
    for (const QString &line : m.session.consoleErrors())
        EXPECT_FALSE(line.contains(QStringLiteral("Files.js"))) << line.toStdString();
}

} // namespace

// The real main program, ended by the system's close request while it reads a hostile picture,
// ends within two seconds and still saves its settings.
#include "tests/imaging/decoder/hostilefiles.h"
#include "tests/support/programrun.h"
#include "tests/support/xvfbdisplay.h"

#include <QElapsedTimer>
#include <QPoint>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <tuple>

namespace
{

struct Hostile {
    const char *name;
    std::function<QString(const QString &folder)> write;
};

QString written(const QString &folder, const char *name, const QByteArray &bytes)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    PrivateHome::write(path, bytes);
    return path;
}

const Hostile hostileFiles[] = {
    {"ellipses.wmf",
     [](const QString &f) {
         return written(f, "ellipses.wmf", HostileFiles::wmfEllipses(200000));
     }},
    {"gigabyte.jpg",
     [](const QString &f) { return HostileFiles::sparse(f, "gigabyte.jpg", 1000); }},
    {"pipe.jpg", [](const QString &f) { return HostileFiles::fifo(f, "pipe.jpg"); }},
    {"limit.gem",
     [](const QString &f) {
         return written(f, "limit.gem", HostileFiles::gemClaiming(QSize(10000, 12000)));
     }},
};

QList<QByteArray> iniLines(const ProgramRun &r)
{
    QFile f(r.iniPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    lines.removeLast();
    return lines;
}

// The peak resident memory of a running process in kB, 0 once it is gone.
qint64 peakKb(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Where the program is reading the file when the close request comes.
enum class Place {
    Preview,  // the file clicked in the file list
    EndApply, // the static list was applied last, so the end sets it again
};

const char *placeName(Place place)
{
    switch (place) {
    case Place::Preview:
        return "preview";
    case Place::EndApply:
        return "apply at the end";
    }
    return "";
}

class BrenvikHostile : public testing::TestWithParam<std::tuple<Hostile, Place>>
{
};

} // namespace

TEST_P(BrenvikHostile, CloseRequestEndsTheProgramWithinTwoSeconds)
{
    const auto &[hostile, place] = GetParam();
    ProgramRun r;
    // Without a tray on its display the main window shows at start.
    XvfbDisplay display(QSize(1280, 1024));
    ASSERT_FALSE(display.name().isEmpty());
    r.env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display.name()));
    {
        std::unique_ptr<QProcess> first(r.start(QStringLiteral("Brenvik")));
        ASSERT_TRUE(ProgramRun::waitFor([&] { return iniLines(r).size() == 61; }));
        ::kill(pid_t(first->processId()), SIGTERM);
        ASSERT_TRUE(first->waitForFinished(15000));
    }
    const QString folder = r.home.path() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    const QString file = hostile.write(folder);
    ASSERT_FALSE(file.isEmpty());
    QList<QByteArray> lines = iniLines(r);
    lines[11] = "\"" + folder.toUtf8() + "/\"\r"; // the file list shows the file alone
    lines[16] = place == Place::EndApply ? "0\r" : "1\r";
    lines[12] = "1\r";
    lines.erase(lines.begin() + 54, lines.begin() + 57);
    lines.insert(54, "\"" + file.toUtf8() + "\"\r");
    PrivateHome::write(r.iniPath(), lines.join('\n') + '\n');

    std::unique_ptr<QProcess> brenvik(r.start(QStringLiteral("Brenvik")));
    const qint64 pid = brenvik->processId();
    const auto xdotool = [&r](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(r.env);
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    QString window;
    ASSERT_TRUE(ProgramRun::waitFor([&] {
        window = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("^Velistov4.0$")});
        return !window.isEmpty();
    }));
    QThread::msleep(1500);
    // The file's icon, where the first-run layout puts it.
    if (place == Place::Preview)
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QStringLiteral("322"), QStringLiteral("133"), QStringLiteral("click"),
                 QStringLiteral("1")});
    QThread::msleep(50);
    const QDateTime before = QFileInfo(r.iniPath()).lastModified();
    const QString wallpaper = r.home.windowsDir() + QStringLiteral("/Wallpaper.bmp");
    const QDateTime wallpaperBefore = QFileInfo(wallpaper).lastModified();
    QElapsedTimer clock;
    ::kill(pid_t(pid), SIGTERM);
    clock.start();
    qint64 peak = peakKb(pid);
    while (brenvik->state() != QProcess::NotRunning && clock.elapsed() < 15000) {
        peak = std::max(peak, peakKb(pid));
        brenvik->waitForFinished(10);
    }
    const qint64 took = clock.elapsed();
    std::printf("%s, %s: ended %lld ms after the close request, peak %lld kB\n", hostile.name,
                placeName(place), took, peak);
    if (brenvik->state() != QProcess::NotRunning) {
        brenvik->kill();
        brenvik->waitForFinished(5000);
    }
    HostileFiles::release(file);
    EXPECT_LT(took, 2000);
    EXPECT_EQ(brenvik->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(brenvik->exitCode(), 0);
    EXPECT_GT(QFileInfo(r.iniPath()).lastModified(), before) << "set.ini was not written";
    lines = iniLines(r);
    ASSERT_EQ(lines.size(), 59);
    if (place == Place::Preview) {
        EXPECT_EQ(lines.at(16), "1\r") << "nothing was applied";
    } else {
        // The static list was applied: the program told it could not read the picture, or, for
        // a picture within the limit read in the time the end allows, made it the wallpaper.
        EXPECT_EQ(lines.at(16), "0\r");
        const QFileInfo written(wallpaper);
        EXPECT_TRUE(!r.messages().isEmpty() ||
                    (written.exists() && written.lastModified() != wallpaperBefore))
            << "neither told nor applied";
    }
}

static std::string caseName(const testing::TestParamInfo<std::tuple<Hostile, Place>> &info)
{
    const Place place = std::get<1>(info.param);
    const char *suffix = place == Place::Preview ? "Preview" : "EndApply";
    return QString::fromLatin1(std::get<0>(info.param).name)
               .replace(QLatin1Char('.'), QLatin1Char('_'))
               .toStdString() +
           suffix;
}

INSTANTIATE_TEST_SUITE_P(Files, BrenvikHostile,
                         testing::Combine(testing::ValuesIn(hostileFiles),
                                          testing::Values(Place::Preview, Place::EndApply)),
                         caseName);

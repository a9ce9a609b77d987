#include "settingsfile.h"

#include "core/base/linereader.h"
#include "core/base/linewriter.h"
#include "core/base/prompter.h"
#include "core/base/savedfile.h"

#include <QFile>
#include <array>

namespace
{

// A set.ini larger than this is no settings file: 3 × 32767 paths of a few hundred bytes fit.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// The option buttons in file order, with the group each belongs to.
struct OptionSlot {
    bool SettingsData::*member;
    int group;
};
constexpr std::array<OptionSlot, 17> OptionOrder{{
    {&SettingsData::option1, 0},
    {&SettingsData::option3, 1},
    {&SettingsData::option4, 1},
    {&SettingsData::option5, 1},
    {&SettingsData::option6, 1},
    {&SettingsData::option7, 2},
    {&SettingsData::option8, 2},
    {&SettingsData::option9, 2},
    {&SettingsData::option10, 3},
    {&SettingsData::option11, 3},
    {&SettingsData::option12, 3},
    {&SettingsData::option13, 0},
    {&SettingsData::slow, 4},
    {&SettingsData::fast, 4},
    {&SettingsData::voluntarily, 4},
    {&SettingsData::best, 5},
    {&SettingsData::better, 5},
}};

// Setting a button clears the others of its group, so of two set buttons the later one stays.
void settleGroups(SettingsData &d)
{
    for (size_t i = 0; i < OptionOrder.size(); ++i) {
        if (!(d.*OptionOrder[i].member))
            continue;
        for (size_t j = i + 1; j < OptionOrder.size(); ++j)
            if (OptionOrder[j].group == OptionOrder[i].group && d.*OptionOrder[j].member) {
                d.*OptionOrder[i].member = false;
                break;
            }
    }
}

// What of a list the file can hold: a line break would split an entry over two lines and the
// count line is 16 bits, so either would make the whole file unreadable at the next start.
QStringList storable(const QStringList &list)
{
    QStringList out;
    for (const QString &entry : list) {
        if (out.size() == 32767)
            break;
        if (!entry.contains(QLatin1Char('\n')) && !entry.contains(QLatin1Char('\r')))
            out << entry;
    }
    return out;
}

bool inRange(qint64 v, qint64 lo, qint64 hi)
{
    return v >= lo && v <= hi;
}

bool readList(LineReader &r, qint16 count, QStringList &list)
{
    if (count == 0)
        return true;
    list.clear();
    for (int i = 0; i < count; ++i) {
        QString entry;
        if (!r.read(entry))
            return false;
        list << entry;
    }
    return true;
}

QByteArray readAll(const QString &path, bool &readable)
{
    QFile f(path);
    readable = f.open(QIODevice::ReadOnly) && f.size() <= MaxFileSize;
    return readable ? f.readAll() : QByteArray();
}

} // namespace

QByteArray SettingsFile::serialize(const SettingsData &data)
{
    SettingsData d = data;
    d.staticList = storable(data.staticList);
    d.slideList = storable(data.slideList);
    d.movieList = storable(data.movieList);
    LineWriter w;
    w.single(d.windowHeight);
    w.single(d.windowTop);
    w.single(d.windowLeft);
    w.single(d.windowWidth);
    w.single(d.folderTreeWidth);
    w.single(d.fileListWidth);
    w.single(d.fileListHeight);
    w.boolean(d.hotTracking);
    w.boolean(d.trackSelect);
    w.integer(d.viewStyle);
    w.integer(d.windowState);
    w.text(d.currentFolder);
    w.integer(d.staticList.size());
    w.integer(d.slideList.size());
    w.integer(d.movieList.size());
    w.integer(d.listMode);
    w.integer(d.appliedMode);
    for (const OptionSlot &o : OptionOrder)
        w.boolean(d.*o.member);
    w.text(d.text1);
    w.text(d.text2);
    w.text(d.cph);
    w.text(d.cpw);
    w.text(d.filtertime);
    w.text(d.delaytime);
    w.integer(d.randomBegin);
    w.integer(d.stretchPic);
    w.integer(d.tranMethod);
    w.text(d.screenQuietPic);
    w.text(d.movieBackMusic);
    w.integer(d.movieBackColor);
    w.text(d.movieChangeTime);
    w.integer(d.scheme);
    w.single(d.regionTop);
    w.single(d.regionWidth);
    w.single(d.regionLeft);
    w.single(d.regionHeight);
    w.integer(d.movieTrack);
    w.integer(d.lastStaticIndex);
    for (const QStringList *list : {&d.staticList, &d.slideList, &d.movieList})
        for (const QString &entry : *list)
            w.text(entry);
    return w.bytes();
}

std::optional<SettingsData> SettingsFile::parse(const QByteArray &content)
{
    LineReader r(content);
    SettingsData d;
    for (float *f : {&d.windowHeight, &d.windowTop, &d.windowLeft, &d.windowWidth,
                     &d.folderTreeWidth, &d.fileListWidth, &d.fileListHeight})
        r.read(*f);
    r.read(d.hotTracking);
    r.read(d.trackSelect);
    r.read(d.viewStyle);
    r.read(d.windowState);
    r.read(d.currentFolder);
    qint16 staticCount = 0, slideCount = 0, movieCount = 0;
    r.read(staticCount);
    r.read(slideCount);
    r.read(movieCount);
    r.read(d.listMode);
    r.read(d.appliedMode);
    for (const OptionSlot &o : OptionOrder)
        r.read(d.*o.member);
    for (QString *s : {&d.text1, &d.text2, &d.cph, &d.cpw, &d.filtertime, &d.delaytime})
        r.read(*s);
    r.read(d.randomBegin);
    r.read(d.stretchPic);
    r.read(d.tranMethod);
    r.read(d.screenQuietPic);
    r.read(d.movieBackMusic);
    {
        // An empty colour line counts as black.
        QString colour;
        if (r.read(colour)) {
            if (colour.isEmpty()) {
                d.movieBackColor = 0;
            } else {
                LineReader one(colour.toLatin1());
                if (!one.read(d.movieBackColor))
                    return std::nullopt;
            }
        }
    }
    r.read(d.movieChangeTime);
    r.read(d.scheme);
    r.read(d.regionTop);
    r.read(d.regionWidth);
    r.read(d.regionLeft);
    r.read(d.regionHeight);
    r.read(d.movieTrack);
    r.read(d.lastStaticIndex);
    if (!r.ok())
        return std::nullopt;

    // Values the controls behind them would refuse.
    const bool sane = inRange(d.viewStyle, 0, 3) && inRange(d.windowState, 0, 2) &&
                      inRange(d.listMode, 0, 2) && inRange(d.appliedMode, 0, 2) &&
                      inRange(d.randomBegin, 0, 2) && inRange(d.stretchPic, 0, 2) &&
                      inRange(d.movieTrack, 0, 2) && inRange(d.tranMethod, -1, 24) &&
                      inRange(d.scheme, -1, 5) && staticCount >= 0 && slideCount >= 0 &&
                      movieCount >= 0 && d.windowHeight >= 0 && d.windowWidth >= 0 &&
                      d.folderTreeWidth >= 0 && d.fileListWidth >= 0 && d.fileListHeight >= 0 &&
                      d.regionWidth >= 0 && d.regionHeight >= 0;
    if (!sane)
        return std::nullopt;

    if (!readList(r, staticCount, d.staticList) || !readList(r, slideCount, d.slideList) ||
        !readList(r, movieCount, d.movieList))
        return std::nullopt;
    settleGroups(d);
    return d;
}

QByteArray SettingsFile::firstRunContent(const QString &appDir, const QString &firstFolder)
{
    LineWriter w;
    for (int v : {6990, 2490, 4470, 9630, 1000, 1000, 1000})
        w.integer(v);
    w.boolean(false);
    w.boolean(false);
    w.integer(0);
    w.integer(0);
    w.text(firstFolder);
    for (int v : {3, 3, 1, 1, 1})
        w.integer(v);
    for (bool b : {true, true, false, false, false, false, true, false, false, false, true, false,
                   true, false, false, true, false})
        w.boolean(b);
    w.integer(80);
    w.integer(0);
    w.text(QString());
    w.text(QString());
    for (int v : {3, 10, 1, 1, 1})
        w.integer(v);
    w.text(appDir + QStringLiteral("3.jpg"));
    w.text(QString());
    w.integer(0);
    for (int v : {0, 1, 0, 776, 0, 524, 1, 0})
        w.integer(v);
    for (int round = 0; round < 2; ++round)
        for (const char *name : {"1.jpg", "2.jpg", "3.jpg"})
            w.text(appDir + QLatin1String(name));
    w.text(appDir + QStringLiteral("1.swf"));
    return w.bytes();
}

SettingsData SettingsFile::load(const QString &appDir, const QString &firstFolder,
                                Prompter &prompter, const std::function<void()> &turnOnAutostart)
{
    const QString path = appDir + fileName();
    if (QFile::exists(path)) {
        bool readable = false;
        const QByteArray content = readAll(path, readable);
        if (readable)
            if (auto d = parse(content))
                return *d;
        // Keep what the user had before anything else; the first-run file takes its place.
        const QString kept = path + damagedSuffix();
        QFile::remove(kept);
        QFile::rename(path, kept);
        prompter.message(damagedMessage());
    }

    const QByteArray defaults = firstRunContent(appDir, firstFolder);
    const bool written = SavedFile::write(path, defaults);
    if (turnOnAutostart)
        turnOnAutostart();
    if (written) {
        bool readable = false;
        const QByteArray content = readAll(path, readable);
        if (auto d = parse(content))
            return *d;
    }
    return *parse(defaults);
}

bool SettingsFile::save(const QString &appDir, const SettingsData &data)
{
    return SavedFile::write(appDir + fileName(), serialize(data));
}

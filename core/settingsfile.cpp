#include "settingsfile.h"

#include "settingsline.h"

#include "core/base/linereader.h"
#include "core/base/linewriter.h"
#include "core/base/prompter.h"
#include "core/base/savedfile.h"

#include <QFile>
#include <type_traits>

namespace
{

using D = SettingsData;

// A set.ini larger than this is no settings file: 3 × 32767 paths of a few hundred bytes fit.
constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

template <typename... F> struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <typename... F> Overloaded(F...) -> Overloaded<F...>;

// What of a list the file can hold: a line break would split an entry over two lines and the
// count line is 16 bits, so either would make the whole file unreadable at the next start.
QStringList storable(const QStringList &list)
{
    QStringList out;
    for (const QString &entry : list) {
        if (out.size() == 32767)
            break;
        if (SettingsFile::holds(entry))
            out << entry;
    }
    return out;
}

// A text line the file cannot hold: the folder falls back to a parent, any other text to none.
QString storable(QString D::*member, const QString &text)
{
    if (SettingsFile::holds(text))
        return text;
    return member == &D::currentFolder ? SettingsFile::holdableFolder(text) : QString();
}

void writeLine(LineWriter &w, const D &d, const SettingsLine::Member &member)
{
    std::visit(Overloaded{
                   [&](float D::*m) { w.single(d.*m); },
                   [&](bool D::*m) { w.boolean(d.*m); },
                   [&](QString D::*m) { w.text(d.*m); },
                   [&](QStringList D::*m) { w.integer((d.*m).size()); },
                   [&](SettingsLine::Colour c) { w.integer(d.*c.member); },
                   [&](auto m) { w.integer(d.*m); },
               },
               member);
}

// An empty colour line counts as black. False when the line is text that holds no number; any
// other failure is the reader's, which sticks.
bool readColour(LineReader &r, qint32 &colour)
{
    QString text;
    if (!r.read(text))
        return true;
    if (text.isEmpty()) {
        colour = 0;
        return true;
    }
    LineReader one(text.toLatin1());
    return one.read(colour);
}

// A line's value: into its member, or for a list's line, into count.
bool readLine(LineReader &r, D &d, const SettingsLine::Member &member, qint16 &count)
{
    return std::visit(Overloaded{
                          [&](QStringList D::*) {
                              r.read(count);
                              return true;
                          },
                          [&](SettingsLine::Colour c) { return readColour(r, d.*c.member); },
                          [&](auto m) {
                              r.read(d.*m);
                              return true;
                          },
                      },
                      member);
}

// Whether a reader takes the line's value: numbers within the line's range, counts not
// negative, any text and boolean.
bool accepted(const D &d, const SettingsLine &line, qint16 count)
{
    const auto within = [&line](double v) {
        return v >= line.accepted.low && v <= line.accepted.high;
    };
    return std::visit(Overloaded{
                          [](bool D::*) { return true; },
                          [](QString D::*) { return true; },
                          [&](QStringList D::*) { return count >= 0; },
                          [&](SettingsLine::Colour c) { return within(d.*c.member); },
                          [&](auto m) { return within(double(d.*m)); },
                      },
                      line.member);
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

// Setting a button clears the others of its group, so of two set buttons the later one stays.
void settleGroups(D &d)
{
    const std::vector<SettingsLine> &lines = SettingsLine::all();
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto *button = std::get_if<bool D::*>(&lines[i].member);
        if (!button || lines[i].group == SettingsLine::Group::None || !(d.**button))
            continue;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const auto *later = std::get_if<bool D::*>(&lines[j].member);
            if (lines[j].group == lines[i].group && later && d.**later) {
                d.**button = false;
                break;
            }
        }
    }
}

QByteArray readAll(const QString &path, bool &readable)
{
    QFile f(path);
    readable = f.open(QIODevice::ReadOnly) && f.size() <= MaxFileSize;
    return readable ? f.readAll() : QByteArray();
}

// Only what a line can hold, for the writer and the reader alike: a file edited by hand can
// hold a carriage return inside a line, and what was read must be what the next save writes.
void keepStorable(D &d)
{
    for (const SettingsLine &line : SettingsLine::all()) {
        if (const auto *list = std::get_if<QStringList D::*>(&line.member))
            d.**list = storable(d.**list);
        if (const auto *text = std::get_if<QString D::*>(&line.member))
            d.**text = storable(*text, d.**text);
    }
}

} // namespace

QByteArray SettingsFile::serialize(const SettingsData &data)
{
    const std::vector<SettingsLine> &lines = SettingsLine::all();
    SettingsData d = data;
    keepStorable(d);
    LineWriter w;
    for (const SettingsLine &line : lines)
        writeLine(w, d, line.member);
    for (const SettingsLine &line : lines)
        if (const auto *list = std::get_if<QStringList D::*>(&line.member))
            for (const QString &entry : d.**list)
                w.text(entry);
    return w.bytes();
}

std::optional<SettingsData> SettingsFile::parse(const QByteArray &content)
{
    const std::vector<SettingsLine> &lines = SettingsLine::all();
    LineReader r(content);
    SettingsData d;
    std::vector<qint16> counts(lines.size(), 0);
    for (size_t i = 0; i < lines.size(); ++i)
        if (!readLine(r, d, lines[i].member, counts[i]))
            return std::nullopt;
    if (!r.ok())
        return std::nullopt;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!accepted(d, lines[i], counts[i]))
            return std::nullopt;
    for (size_t i = 0; i < lines.size(); ++i)
        if (const auto *list = std::get_if<QStringList D::*>(&lines[i].member))
            if (!readList(r, counts[i], d.**list))
                return std::nullopt;
    settleGroups(d);
    keepStorable(d);
    return d;
}

QByteArray SettingsFile::firstRunContent(const QString &appDir, const QString &firstFolder)
{
    LineWriter w;
    QStringList entries;
    for (const SettingsLine &line : SettingsLine::all()) {
        const bool isList = std::holds_alternative<QStringList D::*>(line.member);
        std::visit(Overloaded{
                       [&](int v) { w.integer(v); },
                       [&](bool v) { w.boolean(v); },
                       [&](const QString &v) { w.text(v); },
                       [&](SettingsLine::FirstFolder) { w.text(holdableFolder(firstFolder)); },
                       [&](const SettingsLine::InAppDir &files) {
                           // A program folder whose path holds a line break gives paths no
                           // line can hold; they stay in memory only.
                           if (isList) {
                               QStringList held;
                               for (const QString &name : files.names)
                                   if (holds(appDir + name))
                                       held << appDir + name;
                               w.integer(held.size());
                               entries << held;
                           } else {
                               const QString path = appDir + files.names.value(0);
                               w.text(holds(path) ? path : QString());
                           }
                       },
                   },
                   line.firstRun);
    }
    for (const QString &entry : entries)
        w.text(entry);
    return w.bytes();
}

SettingsData SettingsFile::load(const QString &dir, const QString &appDir,
                                const QString &firstFolder, Prompter &prompter,
                                const std::function<void()> &turnOnAutostart)
{
    const QString path = dir + fileName();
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
        // The file holds the first-run values unless the program folder's path cannot stand
        // in a line; those are then taken from memory.
        if (auto d = parse(content); d && *d == firstRun(appDir, firstFolder))
            return *d;
    }
    return firstRun(appDir, firstFolder);
}

SettingsData SettingsFile::firstRun(const QString &appDir, const QString &firstFolder)
{
    SettingsData d;
    for (const SettingsLine &line : SettingsLine::all()) {
        const auto *files = std::get_if<SettingsLine::InAppDir>(&line.firstRun);
        if (std::holds_alternative<SettingsLine::FirstFolder>(line.firstRun))
            if (const auto *text = std::get_if<QString D::*>(&line.member))
                d.**text = firstFolder;
        if (!files)
            continue;
        QStringList paths;
        for (const QString &name : files->names)
            paths << appDir + name;
        if (const auto *list = std::get_if<QStringList D::*>(&line.member))
            d.**list = paths;
        else if (const auto *text = std::get_if<QString D::*>(&line.member))
            d.**text = paths.value(0);
    }
    return d;
}

bool SettingsFile::holds(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

QString SettingsFile::holdableFolder(const QString &folder)
{
    qsizetype cut = 0;
    while (cut < folder.size() && folder.at(cut) != QLatin1Char('\n') &&
           folder.at(cut) != QLatin1Char('\r'))
        ++cut;
    if (cut == folder.size())
        return folder;
    // The part before the break is a parent only up to its last separator.
    const qsizetype slash = cut == 0 ? -1 : folder.lastIndexOf(QLatin1Char('/'), cut - 1);
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

bool SettingsFile::save(const QString &dir, const SettingsData &data)
{
    return SavedFile::write(dir + fileName(), serialize(data));
}

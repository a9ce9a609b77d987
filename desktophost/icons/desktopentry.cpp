/*
 * Reads a launcher file. read caps the size and hands the bytes to parse. parse keeps the first
 * value of each key in the [Desktop Entry] group, sets the type and picks Name and Icon by the
 * locale's fallback keys. It unescapes values and, for applications only, turns Exec into
 * arguments through splitExec. unescape and localeKeys serve parse; userLocale gives callers the
 * locale to pass; trusted looks only at the file's permissions.
 */
#include "desktopentry.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace velisto::desktophost
{

namespace
{

// A value's escapes: \s \n \t \r \\ (and \; in lists, left as it is here).
QString unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash that ends the value is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        // An unknown escape keeps its backslash: "\;" stays "\;".
        default:
            out += QLatin1Char('\\');
            out += next;
        }
    }
    return out;
}

// lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang: the order the desktop-entry rules match
// them in.
QStringList localeKeys(const QString &locale)
{
    // "sr_RS.UTF-8@latin" gives lang "sr", country "RS" and modifier "latin", so the keys are
    // sr_RS@latin, sr_RS, sr@latin, sr; "zh_CN.UTF-8" gives zh_CN, zh.
    QString rest = locale.section(QLatin1Char('.'), 0, 0);
    QString modifier;
    if (const qsizetype at = locale.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = locale.mid(at + 1);
        rest = locale.left(at).section(QLatin1Char('.'), 0, 0);
    }
    const QString lang = rest.section(QLatin1Char('_'), 0, 0);
    const QString country =
        rest.contains(QLatin1Char('_')) ? rest.section(QLatin1Char('_'), 1) : QString();
    QStringList keys;
    // With "C", "POSIX" or no language there are no keys, and only the plain key is used.
    if (lang.isEmpty() || lang == QLatin1String("C") || lang == QLatin1String("POSIX"))
        return keys;
    if (!country.isEmpty() && !modifier.isEmpty())
        keys << lang + QLatin1Char('_') + country + QLatin1Char('@') + modifier;
    if (!country.isEmpty())
        keys << lang + QLatin1Char('_') + country;
    if (!modifier.isEmpty())
        keys << lang + QLatin1Char('@') + modifier;
    keys << lang;
    return keys;
}

} // namespace

DesktopEntry DesktopEntry::read(const QString &path, const QString &locale)
{
    // A file that can't be opened or is over 1 << 20 bytes (1 MiB) gives a default entry, which is
    // Type::Invalid.
    QFile file(path);
    // A launcher is a few hundred bytes; anything far larger is no launcher.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1 << 20)
        return {};
    // parse gets the path for the fallback name and for %k.
    return parse(file.readAll(), path, locale);
}

DesktopEntry DesktopEntry::parse(const QByteArray &bytes, const QString &path,
                                 const QString &locale)
{
    QHash<QString, QString> values;
    bool inMain = false;
    for (const QByteArray &rawLine : bytes.split('\n')) {
        // Each line is trimmed, so CRLF endings and indentation drop away.
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header ends the main group, and lines before the first header are
            // ignored.
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines with no "=" or starting with "=" are skipped.
        if (!inMain || eq <= 0)
            continue;
        // The key is trimmed, so "Name = x" counts as Name; a locale suffix stays part of the key,
        // as in "Name[de]".
        const QString key = line.left(eq).trimmed();
        // The first of a key counts.
        if (!values.contains(key))
            values.insert(key, line.mid(eq + 1).trimmed());
    }

    DesktopEntry entry;
    const QString type = values.value(QStringLiteral("Type"));
    // Type must match exactly; a missing or other type returns an invalid entry, and no other key
    // is read.
    if (type == QLatin1String("Application"))
        entry.m_type = Type::Application;
    else if (type == QLatin1String("Link"))
        entry.m_type = Type::Link;
    else if (type == QLatin1String("Directory"))
        entry.m_type = Type::Directory;
    else
        return {};

    // Tries Name[suffix] for each locale key in order, passing over empty values, then falls back
    // to the plain key; the value found is unescaped.
    const auto localised = [&](const QString &key) {
        for (const QString &suffix : localeKeys(locale)) {
            const auto it = values.constFind(key + QLatin1Char('[') + suffix + QLatin1Char(']'));
            if (it != values.constEnd() && !it->isEmpty())
                return unescape(*it);
        }
        return unescape(values.value(key));
    };
    entry.m_name = localised(QStringLiteral("Name"));
    if (entry.m_name.isEmpty())
        entry.m_name = QFileInfo(path).completeBaseName();
    entry.m_icon = localised(QStringLiteral("Icon"));
    entry.m_url = unescape(values.value(QStringLiteral("URL")));
    // Only the exact text "true" counts; "True" and "1" are false.
    entry.m_terminal = values.value(QStringLiteral("Terminal")) == QLatin1String("true");
    entry.m_workingDirectory = unescape(values.value(QStringLiteral("Path")));
    // Exec is unescaped first, so a "\s" reaches splitExec as a space and splits the word there.
    // Link and Directory entries keep an empty command.
    if (entry.m_type == Type::Application)
        entry.m_command = splitExec(unescape(values.value(QStringLiteral("Exec"))), entry.m_name,
                                    entry.m_icon, path);
    return entry;
}

QString DesktopEntry::userLocale()
{
    // The first non-empty variable wins; one set to "" is passed over.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    // "C" makes localeKeys return no keys, so names stay unlocalised.
    return QStringLiteral("C");
}

QStringList DesktopEntry::splitExec(const QString &exec, const QString &name, const QString &icon,
                                    const QString &path)
{
    QStringList args;
    QString current;
    bool inWord = false;
    bool quoted = false;
    // A field code that is a whole argument of its own takes the argument with it when it
    // stands for nothing (no files are handed over).
    bool codeOnly = false;
    // literal records that the current word holds something beyond field codes, such as quotes,
    // plain characters or a filled-in code.
    bool literal = false;
    const auto finish = [&] {
        // A word made only of codes that produced nothing is dropped: "app %f" gives ["app"],
        // while "--x=%f" keeps "--x=" and "app \"\"" keeps an empty argument.
        if (inWord && !(codeOnly && !literal && current.isEmpty()))
            args << current;
        current.clear();
        inWord = false;
        codeOnly = false;
        literal = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Inside quotes a backslash takes the next character as it is, and a backslash at the end
        // rejects the line. Every quoted character sets literal.
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\')) {
                if (i + 1 == exec.size())
                    return {};
                current += exec.at(++i);
            } else {
                current += c;
            }
            literal = true;
            continue;
        }
        // Spaces and tabs outside quotes end a word; a run of them adds nothing, since finish
        // skips when no word is open.
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            finish();
            continue;
        }
        if (!inWord) {
            inWord = true;
            codeOnly = true;
        }
        // A quote may open mid-word: a"b c"d is the one argument "ab cd".
        if (c == QLatin1Char('"')) {
            quoted = true;
            literal = true;
            continue;
        }
        // Characters a shell would read are reserved outside quotes; a launcher that uses them
        // bare is not well formed.
        if (QStringLiteral("`$\\;&|<>()'").contains(c))
            return {};
        if (c != QLatin1Char('%')) {
            current += c;
            literal = true;
            continue;
        }
        // A lone "%" at the end rejects the line.
        if (i + 1 == exec.size())
            return {};
        const QChar code = exec.at(++i);
        switch (code.unicode()) {
        case '%':
            current += QLatin1Char('%');
            literal = true;
            break;
        // File, URL and the other listed codes expand to nothing, because no files are handed
        // over.
        case 'f':
        case 'F':
        case 'u':
        case 'U':
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            break;
        case 'i':
            // Only with an icon and an empty word: "app %i" with icon "foo" gives ["app",
            // "--icon", "foo"], while "x%i" stays "x".
            if (!icon.isEmpty() && current.isEmpty()) {
                args << QStringLiteral("--icon");
                current = icon;
                literal = true;
            }
            break;
        case 'c':
            current += name;
            literal = true;
            break;
        case 'k':
            current += path;
            literal = true;
            break;
        // Any other code rejects the whole line.
        default:
            return {};
        }
    }
    // An unclosed quote rejects the line; otherwise the last word is flushed.
    if (quoted)
        return {};
    finish();
    return args;
}

bool DesktopEntry::trusted(const QString &path)
{
    const QFileInfo info(path);
    // Symbolic links are followed; the target must be a regular file the current user may execute.
    return info.isFile() && info.isExecutable();
}

} // namespace velisto::desktophost

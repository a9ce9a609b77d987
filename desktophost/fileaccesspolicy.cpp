/*
 * Decides which local files a desktop page may read: files directly in the page's folder, anything
 * under the program folder, and the absolute paths that the page and its slideshow script name.
 * forPage builds the policy by scanning the page's markup for background attributes and media
 * PARAM values, and the lumset.js beside it for the paperfile array. Only files that exist and
 * have a listed extension are kept. Paths are made canonical both when collected and when checked,
 * so symbolic links and ".." are resolved before comparing. A default policy, with no page folder,
 * refuses every path.
 */
#include "fileaccesspolicy.h"

#include "core/codepage/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace velisto::desktophost
{

namespace
{

// Pages and scripts of a few megabytes are already far beyond anything the program writes.
constexpr qint64 MaxScannedBytes = 8 << 20;

// Reads at most the first 8 << 20 = 8,388,608 bytes and converts them from the code page to UTF-8.
// A file that cannot be opened gives an empty string, hence no paths.
QString readCodePageText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.read(MaxScannedBytes);
    const std::string utf8 = codepage::toUtf8(std::string_view(bytes.constData(), bytes.size()));
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString canonical(const QString &path)
{
    // Empty for a path that does not exist, which callers take as a refusal.
    return QFileInfo(path).canonicalFilePath();
}

// The markup's own escapes, as the page's attributes hand the text to a script.
QString decodeEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const struct {
        const char *name;
        char16_t value;
    } named[] = {{"quot", u'"'}, {"amp", u'&'},   {"lt", u'<'},
                 {"gt", u'>'},   {"apos", u'\''}, {"nbsp", u'\u00a0'}};
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const qsizetype semicolon = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i) : -1;
        // An ampersand with no semicolon within 10 characters is copied as it is, as in "a & b".
        if (semicolon < 0 || semicolon - i > 10) {
            out += c;
            ++i;
            continue;
        }
        const QString entity = text.mid(i + 1, semicolon - i - 1);
        bool decoded = false;
        if (entity.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "&#x41;" and "&#65;" both give A. A code of 0, or one above 0x10FFFF, is left as
            // text.
            const uint code = entity.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                                  ? entity.mid(2).toUInt(&ok, 16)
                                  : entity.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF) {
                // A code point above 0xFFFF becomes a surrogate pair.
                out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                decoded = true;
            }
        } else {
            // Names match case-sensitively, so "&AMP;" stays as it is.
            for (const auto &e : named)
                if (entity == QLatin1String(e.name)) {
                    out += QChar(e.value);
                    decoded = true;
                }
        }
        if (decoded) {
            i = semicolon + 1;
        } else {
            // An unknown entity keeps its ampersand and the scan goes on after it, so "&foo;" is
            // copied whole.
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

bool FileAccessPolicy::isWallpaperFile(const QString &path)
{
    // The static, slideshow and movie lists' extensions, and what the music box plays.
    static const QSet<QString> accepted = {
        // pictures
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("dib"), QStringLiteral("png"), QStringLiteral("iff"),
        QStringLiteral("lbm"), QStringLiteral("gem"), QStringLiteral("img"), QStringLiteral("cut"),
        QStringLiteral("mac"), QStringLiteral("msp"), QStringLiteral("art"), QStringLiteral("pic"),
        QStringLiteral("hrz"), QStringLiteral("ras"), QStringLiteral("tga"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("cur"), QStringLiteral("emf"), QStringLiteral("ico"),
        QStringLiteral("rle"), QStringLiteral("wmf"), QStringLiteral("wpg"), QStringLiteral("pcx"),
        QStringLiteral("webp"), QStringLiteral("htm"),
        // movies and Flash
        QStringLiteral("avi"), QStringLiteral("wmv"), QStringLiteral("mpeg"), QStringLiteral("mpg"),
        QStringLiteral("m1v"), QStringLiteral("mp2"), QStringLiteral("mpa"), QStringLiteral("asf"),
        QStringLiteral("swf"), QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("webm"),
        QStringLiteral("mov"), QStringLiteral("mkv"), QStringLiteral("ogv"),
        // music
        QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("wma"), QStringLiteral("mid"),
        QStringLiteral("midi"), QStringLiteral("rmi"), QStringLiteral("ogg"), QStringLiteral("oga"),
        QStringLiteral("m4a"), QStringLiteral("aac"), QStringLiteral("flac"), QStringLiteral("au"),
        QStringLiteral("aif"), QStringLiteral("aiff"), QStringLiteral("snd")};
    // Only the last suffix, lowercased, counts. "a.JPG" passes; "a.jpg.txt" and a name without a
    // dot do not.
    return accepted.contains(QFileInfo(path).suffix().toLower());
}

namespace
{

// The string literal of script that starts after the quote at i - 1; i ends after its closing
// quote. The program escapes quotes, backslashes and line breaks in them. Nothing when unclosed.
std::optional<QString> readLiteral(const QString &text, qsizetype &i, QChar quote)
{
    QString value;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i++);
        if (c == quote)
            return value;
        // A backslash that is the very last character is kept as itself.
        if (c != QLatin1Char('\\') || i >= n) {
            value += c;
            continue;
        }
        const QChar e = text.at(i++);
        const auto hex = [&](int digits) {
            bool ok = false;
            const QString code = text.mid(i, digits);
            const uint unit = code.toUInt(&ok, 16);
            if (!ok || code.size() != digits)
                return false;
            value += QChar(char16_t(unit));
            i += digits;
            return true;
        };
        switch (e.unicode()) {
        case 'n':
            value += QLatin1Char('\n');
            break;
        case 'r':
            value += QLatin1Char('\r');
            break;
        case 't':
            value += QLatin1Char('\t');
            break;
        case 'u':
            if (!hex(4))
                value += e;
            break;
        case 'x':
            if (!hex(2))
                value += e;
            break;
        case '\n':
            break; // a line continued
        default:
            // Any other escaped character stands for itself: "\\" gives a backslash and "\"" a
            // quote.
            value += e;
        }
    }
    // Reached with i at the end of the text.
    return std::nullopt;
}

// Absolute paths among the literals from i on, up to a ")" outside them when stopAtParen.
QStringList literalPaths(const QString &text, qsizetype i, bool stopAtParen)
{
    QStringList out;
    while (i < text.size()) {
        const QChar c = text.at(i++);
        // Parentheses inside literals never reach this check, since readLiteral consumes the whole
        // literal.
        if (stopAtParen && c == QLatin1Char(')'))
            break;
        if (c != QLatin1Char('"') && c != QLatin1Char('\''))
            continue;
        const std::optional<QString> value = readLiteral(text, i, c);
        // An unclosed literal ends the scan; paths found before it are kept.
        if (!value)
            break;
        // Only absolute paths count; relative literals are skipped.
        if (value->startsWith(QLatin1Char('/')))
            out << *value;
    }
    return out;
}

} // namespace

QStringList FileAccessPolicy::quotedPaths(const QString &text)
{
    return literalPaths(text, 0, false);
}

QStringList FileAccessPolicy::slideshowPaths(const QString &script)
{
    // The strings of "paperfile=new Array(...)", as the settings script writes them.
    const qsizetype at = script.indexOf(QLatin1String("paperfile"));
    if (at < 0)
        return {};
    const qsizetype open = script.indexOf(QLatin1Char('('), at);
    if (open < 0)
        return {};
    return literalPaths(script, open + 1, true);
}

QStringList FileAccessPolicy::markupPaths(const QString &page)
{
    // Attribute values of start tags: every "background", and the value of the PARAM lines that
    // name a media or Flash file.
    QStringList out;
    const auto isSpace = [](QChar c) { return c.isSpace(); };
    qsizetype i = 0;
    const qsizetype n = page.size();
    while (i < n) {
        const qsizetype open = page.indexOf(QLatin1Char('<'), i);
        if (open < 0)
            break;
        i = open + 1;
        const qsizetype nameStart = i;
        while (i < n && page.at(i).isLetterOrNumber())
            ++i;
        const QString tag = page.mid(nameStart, i - nameStart).toLower();
        // Closing tags and comments have no letter after "<", so they give an empty name and are
        // skipped.
        if (tag.isEmpty())
            continue;
        QString paramName;
        QString paramValue;
        // A stray "<" ends the tag, and the next round of the outer loop starts from it.
        while (i < n && page.at(i) != QLatin1Char('>') && page.at(i) != QLatin1Char('<')) {
            if (isSpace(page.at(i)) || page.at(i) == QLatin1Char('/')) {
                ++i;
                continue;
            }
            const qsizetype attrStart = i;
            while (i < n && !isSpace(page.at(i)) && page.at(i) != QLatin1Char('>') &&
                   page.at(i) != QLatin1Char('=') && page.at(i) != QLatin1Char('<'))
                ++i;
            const QString attr = page.mid(attrStart, i - attrStart).toLower();
            while (i < n && isSpace(page.at(i)))
                ++i;
            // An attribute without "=" has no value and is passed over.
            if (i >= n || page.at(i) != QLatin1Char('='))
                continue;
            ++i;
            while (i < n && isSpace(page.at(i)))
                ++i;
            QString value;
            if (i < n && (page.at(i) == QLatin1Char('"') || page.at(i) == QLatin1Char('\''))) {
                const QChar quote = page.at(i);
                const qsizetype close = page.indexOf(quote, i + 1);
                // An unclosed quote ends the whole scan with what was found so far.
                if (close < 0)
                    return out;
                value = page.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                // An unquoted value ends at white space or ">".
                const qsizetype start = i;
                while (i < n && !isSpace(page.at(i)) && page.at(i) != QLatin1Char('>'))
                    ++i;
                value = page.mid(start, i - start);
            }
            // background="&#47;d&#47;a.jpg" thus gives "/d/a.jpg".
            value = decodeEntities(value);
            // A background attribute counts on every tag, whatever its name.
            if (attr == QLatin1String("background"))
                out << value;
            else if (tag == QLatin1String("param") && attr == QLatin1String("name"))
                paramName = value.toLower();
            else if (tag == QLatin1String("param") && attr == QLatin1String("value"))
                paramValue = value;
        }
        // Judged once the tag ends, so NAME and VALUE may come in either order: <PARAM
        // NAME="FileName" VALUE="/m/a.mp3"> gives "/m/a.mp3". A relative value is returned too,
        // and forPage drops it.
        if (paramName == QLatin1String("filename") || paramName == QLatin1String("movie") ||
            paramName == QLatin1String("src"))
            out << paramValue;
    }
    return out;
}

FileAccessPolicy FileAccessPolicy::forPage(const QString &pagePath, const QString &appDir)
{
    FileAccessPolicy policy;
    // A page that does not exist gives the default policy, which refuses everything.
    const QString page = canonical(pagePath);
    if (page.isEmpty())
        return policy;
    policy.m_pageFolder = QFileInfo(page).absolutePath();
    // Empty when appDir does not exist; mayRead then skips the program-folder rule.
    policy.m_appFolder = QFileInfo(appDir).canonicalFilePath();

    const QStringList names =
        markupPaths(readCodePageText(page)) +
        slideshowPaths(readCodePageText(policy.m_pageFolder + QStringLiteral("/lumset.js")));
    for (const QString &named : names) {
        if (!named.startsWith(QLatin1Char('/')))
            continue;
        const QString file = canonical(named);
        // Checked only here, so a file that appears later under a named path is not in the set.
        if (!file.isEmpty() && QFileInfo(file).isFile() && isWallpaperFile(file))
            policy.m_named.insert(file);
    }
    return policy;
}

bool FileAccessPolicy::mayRead(const QString &absolutePath) const
{
    if (m_pageFolder.isEmpty() || !QDir::isAbsolutePath(absolutePath))
        return false;
    // A symbolic link is judged by its target. With the page /h/d/index.htm, "/h/d/a.jpg" passes,
    // "/h/d/sub/b.jpg" passes only if named, and "/h/d/../x.jpg", read as "/h/x.jpg", passes only
    // if named.
    const QString file = canonical(absolutePath);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    // The page's folder itself, not below it; the program folder with everything in it.
    if (QFileInfo(file).absolutePath() == m_pageFolder)
        return true;
    // The added slash keeps a folder such as "/opt/app2" from matching the program folder
    // "/opt/app".
    if (!m_appFolder.isEmpty() && file.startsWith(m_appFolder + QLatin1Char('/')))
        return true;
    return m_named.contains(file);
}

} // namespace velisto::desktophost

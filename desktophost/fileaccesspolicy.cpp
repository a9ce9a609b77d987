#include "fileaccesspolicy.h"

#include "core/codepage/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velisto::desktophost
{

namespace
{

// Pages and scripts of a few megabytes are already far beyond anything the program writes.
constexpr qint64 MaxScannedBytes = 8 << 20;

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
    return QFileInfo(path).canonicalFilePath();
}

// The markup's own escapes, as the page's attributes hand the text to a script.
QString decodeEntities(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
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
    return accepted.contains(QFileInfo(path).suffix().toLower());
}

QStringList FileAccessPolicy::quotedPaths(const QString &text)
{
    QStringList out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('"') && c != QLatin1Char('\'')) {
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(c, i + 1);
        if (close < 0)
            break;
        const QString inside = text.mid(i + 1, close - i - 1).trimmed();
        if (inside.startsWith(QLatin1Char('/')))
            out << inside;
        i = close + 1;
    }
    return out;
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
    qsizetype close = script.indexOf(QLatin1String(");"), open);
    if (close < 0)
        close = script.size();
    return quotedPaths(script.mid(open, close - open));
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
        if (tag.isEmpty())
            continue;
        QString paramName;
        QString paramValue;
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
            if (i >= n || page.at(i) != QLatin1Char('='))
                continue;
            ++i;
            while (i < n && isSpace(page.at(i)))
                ++i;
            QString value;
            if (i < n && (page.at(i) == QLatin1Char('"') || page.at(i) == QLatin1Char('\''))) {
                const QChar quote = page.at(i);
                const qsizetype close = page.indexOf(quote, i + 1);
                if (close < 0)
                    return out;
                value = page.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype start = i;
                while (i < n && !isSpace(page.at(i)) && page.at(i) != QLatin1Char('>'))
                    ++i;
                value = page.mid(start, i - start);
            }
            value = decodeEntities(value).trimmed();
            if (attr == QLatin1String("background"))
                out << value;
            else if (tag == QLatin1String("param") && attr == QLatin1String("name"))
                paramName = value.toLower();
            else if (tag == QLatin1String("param") && attr == QLatin1String("value"))
                paramValue = value;
        }
        if (paramName == QLatin1String("filename") || paramName == QLatin1String("movie") ||
            paramName == QLatin1String("src"))
            out << paramValue;
    }
    return out;
}

FileAccessPolicy FileAccessPolicy::forPage(const QString &pagePath, const QString &appDir)
{
    FileAccessPolicy policy;
    const QString page = canonical(pagePath);
    if (page.isEmpty())
        return policy;
    policy.m_pageFolder = QFileInfo(page).absolutePath();
    policy.m_appFolder = QFileInfo(appDir).canonicalFilePath();

    const QStringList names =
        markupPaths(readCodePageText(page)) +
        slideshowPaths(readCodePageText(policy.m_pageFolder + QStringLiteral("/lumset.js")));
    for (const QString &named : names) {
        if (!named.startsWith(QLatin1Char('/')))
            continue;
        const QString file = canonical(named);
        if (!file.isEmpty() && QFileInfo(file).isFile() && isWallpaperFile(file))
            policy.m_named.insert(file);
    }
    return policy;
}

bool FileAccessPolicy::mayRead(const QString &absolutePath) const
{
    if (m_pageFolder.isEmpty() || !QDir::isAbsolutePath(absolutePath))
        return false;
    const QString file = canonical(absolutePath);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    // The page's folder itself, not below it; the program folder with everything in it.
    if (QFileInfo(file).absolutePath() == m_pageFolder)
        return true;
    if (!m_appFolder.isEmpty() && file.startsWith(m_appFolder + QLatin1Char('/')))
        return true;
    return m_named.contains(file);
}

} // namespace velisto::desktophost

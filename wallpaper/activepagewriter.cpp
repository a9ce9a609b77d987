/*
 * Builds the active wallpaper HTML page line by line and writes it to the system folder, together
 * with a settings script and a copied package when the scheme has a slideshow. write first checks
 * that the needed lists are not empty, reads the slideshow markup and looks for the package, so
 * that most failures happen before anything is written. It then assembles the body parts in the
 * order the scheme needs, using lambdas that share the page and the script buffer. After that it
 * copies the package, writes the script and writes the page last, putting the old script back if
 * the page cannot be written. Every failure is reported through the Prompter and named in the
 * Result.
 */
#include "activepagewriter.h"

#include "core/base/savedfile.h"

#include "clockrandom.h"
#include "movieobjectwriter.h"
#include "pagelines.h"
#include "pagetext.h"
#include "slidesettingswriter.h"

#include "core/appstate.h"
#include "core/base/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <optional>

namespace
{

// Four of the six schemes have a slideshow; these need both the markup file and the package.
bool needsSlides(Scheme scheme)
{
    return scheme == Scheme::MovieWithSlideshowRegion ||
           scheme == Scheme::SlideshowWithMovieRegion ||
           scheme == Scheme::PictureWithSlideshowRegion || scheme == Scheme::Slideshow;
}

// The first line of the slideshow markup file, without its line end; nothing when the file is
// missing, unreadable or empty.
std::optional<QByteArray> firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.isEmpty())
        return std::nullopt;
    // Both LF and CRLF line ends are cut off, so "abc\r\ndef" gives "abc". A file with no line end
    // gives its whole content, and a file that begins with a line end gives an empty line, which
    // still counts as found.
    qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        end = bytes.size();
    QByteArray line = bytes.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

ActivePageWriter::ActivePageWriter(const AppState &state, Prompter &prompter)
    : m_state(state), m_prompter(prompter)
{
}

// The page loads lumset.js and Files.js by bare name, so all three paths must share this System
// folder.
QString ActivePageWriter::pagePath() const
{
    return m_state.windowsDir + QStringLiteral("/System/wallpaper2.htm");
}

QString ActivePageWriter::scriptPath() const
{
    return m_state.windowsDir + QStringLiteral("/System/lumset.js");
}

QString ActivePageWriter::packagePath() const
{
    return m_state.windowsDir + QStringLiteral("/System/Files.js");
}

QString ActivePageWriter::emptyListMessage(Scheme scheme, bool slidesEmpty, bool moviesEmpty)
{
    switch (scheme) {
    case Scheme::MovieWithSlideshowRegion:
    case Scheme::SlideshowWithMovieRegion:
        if (slidesEmpty || moviesEmpty)
            return QStringLiteral("动画文件或活动壁纸文件总数为零！");
        break;
    case Scheme::PictureWithMovieRegion:
        if (moviesEmpty)
            return QStringLiteral("动画文件总数为零！");
        break;
    case Scheme::PictureWithSlideshowRegion:
    case Scheme::Slideshow:
        if (slidesEmpty)
            return QStringLiteral("活动壁纸文件总数为零！");
        break;
    case Scheme::Movie:
        if (moviesEmpty)
            return QStringLiteral("动画文件文件总数为零！");
        break;
    case Scheme::None:
        break;
    }
    return QString();
}

QString ActivePageWriter::missingSlideBodyMessage()
{
    return QStringLiteral("找不到程序文件夹中的 ActiveDesktop.txt，活动壁纸没有设置！");
}

QString ActivePageWriter::missingPackageMessage()
{
    return QStringLiteral("找不到程序文件夹中的 Files.js，活动壁纸没有设置！");
}

// The path is shown with the platform's own separators.
QString ActivePageWriter::writeFailedMessage(const QString &path)
{
    return QStringLiteral("无法写入文件 %1，活动壁纸没有设置！")
        .arg(QDir::toNativeSeparators(path));
}

ActivePageWriter::Result ActivePageWriter::write(const ActivePageSettings &settings)
{
    // An index the scheme list does not have chooses no scheme.
    const int row = int(settings.scheme);
    // A row outside the list, such as -1 when nothing is selected, becomes None: that page gets
    // only the head, any music and the closing tags.
    const Scheme scheme =
        row >= 0 && row <= int(Scheme::Slideshow) ? settings.scheme : Scheme::None;
    const QString music = settings.movieBackMusic;
    // The volume depends only on whether background music is set, and is handed to every movie
    // object.
    const int movieVolume = music.isEmpty() ? -600 : -9640;

    PageLines page;
    page.add(QStringLiteral("<html>"));
    page.add(QString());
    page.add(QStringLiteral("<head>"));
    page.add(
        QStringLiteral("<meta http-equiv=\"Content-Type\"content=\"text/html; charset=gb2312\">"));
    page.add(QStringLiteral("<meta name=\"GENERATOR\"content=\"Microsoft FrontPage 4\">"));
    page.add(QStringLiteral("<meta name=\"ProgId\"content=\"FrontPage.Editor.Document\">"));
    page.add(QStringLiteral("<title>Velisto</title>"));
    page.add(QStringLiteral("<script language=\"JScript.Encode\" src=\"lumset.js\"></script>"
                            "<script language=\"JScript.Encode\" src=\"Files.js\"></script>"));
    page.add(QStringLiteral("</head>"));

    // The folder is created before any write, including the head-only write made for an empty
    // list.
    QDir().mkpath(QFileInfo(pagePath()).absolutePath());

    const QString empty =
        emptyListMessage(scheme, m_state.slideList.isEmpty(), m_state.movieList.isEmpty());
    if (!empty.isEmpty()) {
        // The page is left as far as it got: the head alone.
        SavedFile::write(pagePath(), page.bytes());
        m_prompter.message(empty);
        return Result::EmptyList;
    }

    // Everything that can fail is read before anything is written.
    QByteArray slideMarkup;
    if (needsSlides(scheme)) {
        const std::optional<QByteArray> line =
            firstLine(m_state.appDir + QStringLiteral("ActiveDesktop.txt"));
        if (!line) {
            m_prompter.message(missingSlideBodyMessage());
            return Result::Failed;
        }
        slideMarkup = *line;
    }
    // The slideshow package the page loads must lie beside it; the program folder holds ours.
    const QString package = m_state.appDir + QStringLiteral("Files.js");
    // The package is looked for under every scheme; only slideshow schemes fail when it is
    // missing.
    const bool hasPackage = QFileInfo(package).isFile();
    if (needsSlides(scheme) && !hasPackage) {
        m_prompter.message(missingPackageMessage());
        return Result::Failed;
    }

    const auto movieObject = [&](int regionFlag) {
        const QStringList &movies = m_state.movieList;
        // The row is floor(count × x), clamped to the last row. With 3 movies, x = 0.7 gives
        // floor(2.1) = 2. The list cannot be empty here, because every scheme that calls this
        // already failed the empty-list check when it was.
        const float x = m_random->draw();
        const qsizetype row = qBound<qsizetype>(0, qsizetype(std::floor(double(movies.size()) * x)),
                                                movies.size() - 1);
        page.append(MovieObjectWriter::movieObject(settings, movies.at(row), m_state.movieBackColor,
                                                   movieVolume, regionFlag));
    };
    const auto slideBody = [&] {
        page.add(QStringLiteral("<body scroll=\"no\" onload=\"start_change();\" leftMargin=\"0\" "
                                "topMargin=\"0\" bgColor=\"%1\">")
                     .arg(m_state.movieBackColor));
        // Only the first line of the markup file goes in, as its raw bytes.
        page.addRaw(slideMarkup);
        page.add(QStringLiteral("</body>"));
    };
    const auto staticBody = [&] {
        // The static picture path gets forward slashes and is escaped before it becomes the
        // background attribute.
        page.add(QStringLiteral("<body background=\"%1\"></body>")
                     .arg(PageText::attributeValue(
                         PageText::toForwardSlashes(settings.screenQuietPic))));
    };
    QByteArray script;
    bool hasScript = false;
    // The script is only built in memory here; it is written after the package is copied. The flag
    // is 1 when the slideshow fills the region rather than the whole screen.
    const auto slideSettings = [&](int regionFlag) {
        script = SlideSettingsWriter::script(settings, m_state.slideList, regionFlag);
        hasScript = true;
    };

    // The call order sets the markup order: with a movie region the slide body comes before the
    // movie object, and with a slideshow region the movie object comes first.
    switch (scheme) {
    case Scheme::MovieWithSlideshowRegion:
        movieObject(0);
        slideBody();
        slideSettings(1);
        break;
    case Scheme::SlideshowWithMovieRegion:
        slideBody();
        slideSettings(0);
        movieObject(1);
        break;
    case Scheme::PictureWithMovieRegion:
        staticBody();
        movieObject(1);
        break;
    case Scheme::PictureWithSlideshowRegion:
        staticBody();
        slideBody();
        slideSettings(1);
        break;
    case Scheme::Movie:
        movieObject(0);
        break;
    case Scheme::Slideshow:
        slideBody();
        slideSettings(0);
        break;
    case Scheme::None:
        break;
    }
    // The music object follows every body part and comes before the closing tags.
    if (!music.isEmpty())
        page.append(MovieObjectWriter::musicObject(settings));
    page.add(QStringLiteral("</BODY>"));
    page.add(QStringLiteral("</HTML>"));

    // Only a slideshow needs the package; the other pages merely name it.
    if (hasPackage && !SavedFile::copy(package, packagePath()) && needsSlides(scheme)) {
        m_prompter.message(writeFailedMessage(packagePath()));
        return Result::Failed;
    }

    // The script goes first; if the page then fails the old script is put back, so the page
    // on the desktop never meets a script it was not written with.
    std::optional<QByteArray> oldScript;
    if (hasScript) {
        // If the old script cannot be read, nothing is kept, and a failed page write then removes
        // the new script instead of restoring it.
        QFile old(scriptPath());
        if (old.open(QIODevice::ReadOnly))
            oldScript = old.readAll();
        if (!SavedFile::write(scriptPath(), script)) {
            m_prompter.message(writeFailedMessage(scriptPath()));
            return Result::Failed;
        }
    }
    // The page goes last, so it is written only once its script is already in place.
    if (!SavedFile::write(pagePath(), page.bytes())) {
        if (hasScript) {
            if (oldScript)
                SavedFile::write(scriptPath(), *oldScript);
            else
                QFile::remove(scriptPath());
        }
        m_prompter.message(writeFailedMessage(pagePath()));
        return Result::Failed;
    }
    return Result::Written;
}

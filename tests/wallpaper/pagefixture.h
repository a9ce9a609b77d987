/*
 * Sets up, in a temporary directory deleted with the fixture, a program folder and a Windows
 * folder with a System subfolder. The program folder gets a copy of the markup file and a small
 * script package. The constructor then fills the application state and the page settings with the
 * values the page tests start from. The path helpers point into System, where the code under test
 * writes its page, its script and its copy of the package. FixedDraw makes any RandomDraw consumer
 * see one fixed number.
 */
#pragma once

#include "core/appstate.h"
#include "wallpaper/activepagesettings.h"
#include "wallpaper/randomdraw.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A program folder with the slideshow markup file and a Windows folder, in a temporary place,
// with the state and panel values the page tests start from.
struct PageFixture {
    PageFixture()
    {
        // The program folder path ends in a slash, so file names are appended directly; the
        // Windows folder path does not, and the helpers add one.
        state.appDir = root.path() + QStringLiteral("/app/");
        state.windowsDir = root.path() + QStringLiteral("/windows");
        QDir().mkpath(state.appDir);
        QDir().mkpath(state.windowsDir + QStringLiteral("/System"));
        QFile::copy(QStringLiteral(VELISTO_SOURCE_DIR "/assets/files/ActiveDesktop.txt"),
                    state.appDir + QStringLiteral("ActiveDesktop.txt"));
        QFile package(state.appDir + QStringLiteral("Files.js"));
        if (package.open(QIODevice::WriteOnly))
            package.write(packageBytes());
        state.slideList = QStringList{QStringLiteral("C:\\My Pictures\\a.jpg"),
                                      QStringLiteral("C:\\My Pictures\\b.jpg"),
                                      QStringLiteral("D:\\壁纸\\c.jpg")};
        state.movieList =
            QStringList{QStringLiteral("C:\\Movies\\a.SWF"), QStringLiteral("C:\\Movies\\b.avi")};
        state.movieBackColor = 16711680;

        settings.scheme = Scheme::SlideshowWithMovieRegion;
        settings.screenQuietPic = QStringLiteral("C:\\My Pictures\\a.jpg");
        settings.movieBackMusic.clear();
        settings.movieTrack = 1;
        settings.tranMethod = 24;
        settings.filterTime = QStringLiteral("3");
        settings.delayTime = QStringLiteral("10");
        settings.randomBegin = 1;
        settings.stretchPic = 1;
        // The same design region and picture size RegionEditorTest uses, so the area scaled to
        // 1024 x 768 starts at about 290.84, 242.40.
        settings.region = QRectF(720, 600, 855, 495);
        settings.regionPicture = QSizeF(2535, 1901);
        settings.screen = QSize(1024, 768);
    }

    QString pagePath() const { return state.windowsDir + QStringLiteral("/System/wallpaper2.htm"); }
    QString scriptPath() const { return state.windowsDir + QStringLiteral("/System/lumset.js"); }

    QString packagePath() const { return state.windowsDir + QStringLiteral("/System/Files.js"); }
    // A stand-in for the slideshow package in the program folder.
    static QByteArray packageBytes() { return "function start_change() {}\r\n"; }

    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as an empty array, so a test can compare contents
        // before and after even when no file exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir root;
    AppState state;
    ActivePageSettings settings;
};

// Draws the same number every time.
class FixedDraw : public RandomDraw
{
public:
    explicit FixedDraw(float x) : m_x(x) {}
    float draw() override { return m_x; }

private:
    float m_x;
};

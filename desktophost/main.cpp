#include "desktophost/desktophost.h"
#include "desktophost/schemehandler.h"
#include "desktophost/sessioncheck.h"
#include "imaging/formats/pluginfolder.h"

#include <QApplication>
#include <QImageReader>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <xcb/xcb.h>

using velisto::desktophost::SessionCheck;

namespace
{

constexpr int HandOverWaitMs = 5000;

} // namespace

int main(int argc, char **argv)
{
    const SessionCheck::Session session = SessionCheck::current();
    if (session == SessionCheck::Session::None) {
        std::fputs("velisto-desktop: no display\n", stderr);
        return 1;
    }
    // Desktop windows are an X11 matter; elsewhere the platform's own plugin only says so.
    if (session == SessionCheck::Session::X11) {
        // A server that is gone (the session ended while we started) is no reason to abort.
        xcb_connection_t *probe = xcb_connect(nullptr, nullptr);
        const bool reachable = !xcb_connection_has_error(probe);
        xcb_disconnect(probe);
        if (!reachable) {
            std::fputs("velisto-desktop: cannot reach the X server\n", stderr);
            return 1;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Only to say why nothing shows: whichever platform can put up a message box.
        qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    }
    // The pages reach the screen through Qt Quick's software renderer: no OpenGL driver is
    // needed (or can fail) for a wallpaper, and Chromium composites in software anyway.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    velisto::desktophost::SchemeHandler::registerScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velisto-desktop"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Under Wayland an X11 window (through XWayland) is no desktop either.
    if (session != SessionCheck::Session::X11 ||
        QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (SessionCheck::firstNotice(runtimeDir))
            QMessageBox::information(nullptr, QStringLiteral("Velisto"), SessionCheck::notice());
        return 0;
    }

    // One host at a time. A host handing over to a fresh one (below) still holds the lock for a
    // moment, so a newcomer waits a little before it leaves the desktop to the running one.
    QLockFile instance(runtimeDir + QStringLiteral("/velisto-desktop.lock"));
    instance.setStaleLockTime(0);
    if (!instance.tryLock(HandOverWaitMs))
        return 0;
    // Pictures only ever reach the screen scaled down; a decoder that cannot scale while reading
    // gets no more than this.
    QImageReader::setAllocationLimit(256);
    // The program's own picture formats (imageformats/ beside the program) come first.
    PluginFolder::putFirst(QCoreApplication::applicationDirPath());

    velisto::desktophost::DesktopHost host(QCoreApplication::applicationDirPath());
    QObject::connect(&host, &velisto::desktophost::DesktopHost::freshStartWanted, &app, [] {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
        QCoreApplication::exit(0);
    });
    host.start();
    return app.exec();
}

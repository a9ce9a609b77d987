#include "desktophost/desktophost.h"
#include "desktophost/processtree.h"
#include "desktophost/schemehandler.h"
#include "desktophost/sessioncheck.h"
#include "imaging/decoderclient.h"
#include "imaging/formats/pluginfolder.h"
#include "platform/signalwatcher.h"

#include <QApplication>
#include <QImageReader>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <xcb/xcb.h>

using velisto::desktophost::ProcessTree;
using velisto::desktophost::SessionCheck;

namespace
{

constexpr int HandOverWaitMs = 5000;

void addChromiumFlag(const QByteArray &flag)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.split(' ').contains(flag))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + ' ' + flag).trimmed());
}

// Chromium keeps the pictures it has decoded in shared memory that it gives back only when a
// budget of up to 512 MB is full, so a slideshow would fill it over a day. Its low-end mode cuts
// that budget to an eighth, and its other caches with it, at no cost to the frame rate.
void keepChromiumCachesSmall()
{
    addChromiumFlag("--enable-low-end-device-mode");
}

// WebRTC's packets pass by the request filter that keeps pages off the network. Without a proxy
// this policy leaves it no UDP and no connection at all; the page scripts take WebRTC away too.
void keepWebRtcOffTheNetwork()
{
    addChromiumFlag("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
}

QtMessageHandler passOn = nullptr;

// Qt WebEngine probes for OpenGL at start; with OpenGL left out on purpose its failures are no
// news.
void quietOpenGLProbe(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg &&
        (message.startsWith(
             QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")) ||
         message.startsWith(QLatin1String("No suitable graphics backend found"))))
        return;
    passOn(type, context, message);
}

// The host proper; freshHost is set to a fresh host started to take over.
int runHost(int argc, char **argv, qint64 &freshHost)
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
    keepChromiumCachesSmall();
    keepWebRtcOffTheNetwork();
    velisto::desktophost::SchemeHandler::registerScheme();
    // OpenGL serves only a hardware scene graph (movies go to X video windows of their own).
    // Even a probe loads a whole software OpenGL stack, some 35 MB, into the host.
    if (qgetenv("QT_QUICK_BACKEND") == "software") {
        if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
            qputenv("QT_XCB_GL_INTEGRATION", "none");
        // A fresh host started by this one inherits the setting, and the quiet log with it.
        if (qgetenv("QT_XCB_GL_INTEGRATION") == "none")
            passOn = qInstallMessageHandler(quietOpenGLProbe);
    } else {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    QApplication app(argc, argv);
    // The session's end or a kill: the same way out as any other end.
    SignalWatcher closeSignals;
    QObject::connect(&closeSignals, &SignalWatcher::closeRequested, &app, &QCoreApplication::quit);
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
    QObject::connect(&host, &velisto::desktophost::DesktopHost::freshStartWanted, &app,
                     [&freshHost] {
                         QProcess::startDetached(QCoreApplication::applicationFilePath(), {},
                                                 QString(), &freshHost);
                         QCoreApplication::exit(0);
                     });
    // A picture still being decoded for a page holds a pool thread, which the end waits for: the
    // decoders go first, so the host ends at once and no second host runs beside it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { DecoderClient::endAll(); });
    host.start();
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Every process the web engine and the media start stays below the host, and goes with it.
    ProcessTree::adoptOrphans();
    qint64 freshHost = 0;
    const int code = runHost(argc, argv, freshHost);
    ProcessTree::endDescendants(pid_t(freshHost));
    return code;
}

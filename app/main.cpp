#include "dialogprompter.h"
#include "maincontroller.h"
#include "mainwindow.h"

#include "core/appstate.h"
#include "platform/signalwatcher.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QImageReader>

int main(int argc, char **argv)
{
    // The web preview shares GL contexts with the widgets; this must be said before the app exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velisto"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Photos of 100 megapixels and more are ordinary wallpapers; Qt's default limit is 128 MB.
    QImageReader::setAllocationLimit(1024);
    DialogPrompter prompter;

    SingleInstance instance(QStringLiteral("velisto-brenvik"));
    if (!instance.acquire()) {
        static_cast<Prompter &>(prompter).message(
            QStringLiteral("程序已经启动，请注意屏幕右下角的系统托盘！"));
        return 0;
    }

    AppState state;
    MainController controller(state, prompter);
    prompter.setParent(&controller.window());

    // The system's close request ends the program without asking.
    SignalWatcher signals;
    QObject::connect(&signals, &SignalWatcher::closeRequested, &controller,
                     &MainController::shutDown);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &controller,
                     [&controller](QSessionManager &) { controller.shutDown(); });

    controller.start();
    return app.exec();
}

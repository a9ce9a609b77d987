#include "assembly.h"
#include "dialogprompter.h"
#include "lifecycle.h"
#include "maincommands.h"
#include "mainwindow.h"
#include "qttranslation.h"

#include "chrome/windowname.h"
#include "core/appstate.h"
#include "imaging/formats/pluginfolder.h"
#include "imaging/picturelimit.h"
#include "platform/instancerequests.h"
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
    WindowName windowNames;
    QtTranslation::install(app);
    // Every reader in the program, also those that do not check the header themselves, refuses
    // what PictureLimit refuses; Qt's own default (128 MB) would refuse large photos.
    QImageReader::setAllocationLimit(PictureLimit::readerAllocationLimit());
    // The program's own picture formats (imageformats/ beside the program) come first.
    PluginFolder::putFirst(QCoreApplication::applicationDirPath());
    DialogPrompter prompter;

    const QString instanceName = InstanceRequests::brenvikName();
    SingleInstance instance(instanceName);
    if (!instance.acquire()) {
        static_cast<Prompter &>(prompter).message(
            QStringLiteral("程序已经启动，请注意屏幕右下角的系统托盘！"));
        return 0;
    }

    AppState state;
    Assembly program(state, prompter);
    prompter.setParent(&program.window());
    // The user's other programs (the desktop host) ask the running program for its options.
    InstanceRequests requests;
    QObject::connect(&requests, &InstanceRequests::showOptionsRequested, &program.commands(),
                     &MainCommands::showOptionsPage);
    requests.listen(InstanceRequests::defaultPath(instanceName));

    // The system's close request ends the program without asking.
    Lifecycle &life = program.lifecycle();
    SignalWatcher signals;
    QObject::connect(&signals, &SignalWatcher::closeRequested, &life, &Lifecycle::shutDown);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &life,
                     [&life](QSessionManager &) { life.shutDown(); });

    life.start();
    // A close request during start-up has already ended the program.
    if (life.hasEnded())
        return 0;
    return app.exec();
}

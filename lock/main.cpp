#include "lock/lockpassword.h"
#include "lock/lockwindow.h"

#include <QApplication>

#include <csignal>

int main(int argc, char **argv)
{
    // The lock's grab is an X11 grab, so the program always talks to the X server.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Only the password opens the lock: a signal from any program of the same user must not.
    // SIGKILL and the X server going away still end it.
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2})
        std::signal(signal, SIG_IGN);
    QApplication app(argc, argv);
    velisto::lock::LockWindow window(velisto::lock::LockPassword::load());
    window.show();
    return app.exec();
}

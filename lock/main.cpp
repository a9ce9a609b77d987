#include "lock/lockpassword.h"
#include "lock/lockwindow.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The lock's grab is an X11 grab, so the program always talks to the X server.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    velisto::lock::LockWindow window(velisto::lock::LockPassword::load());
    window.show();
    return app.exec();
}

#include "frontwindow.h"

#include <QWidget>
#include <QWindow>

namespace FrontWindow
{

void bringBack(QWidget *window)
{
    if (!window)
        return;
    const Qt::WindowStates state = window->windowState();
    // An iconified window still counts as shown; show() alone would leave it iconified, and a
    // hidden window keeping the minimised state would be mapped iconified again.
    if (state & Qt::WindowMinimized) {
        if (window->isVisible())
            window->hide();
        window->setWindowState(state & ~Qt::WindowMinimized);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace FrontWindow

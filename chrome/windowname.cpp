#include "windowname.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWidget>
#include <QWindow>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

WindowName::WindowName(QObject *parent) : QObject(parent)
{
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

void WindowName::write(QWindow *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display() || !window || !window->handle() || !window->isTopLevel())
        return;
    Display *display = x11->display();
    QByteArray title = window->title().toUtf8();
    char *list[] = {title.data()};
    XTextProperty text{};
    // The UTF-8 form converts the same in every locale, where Qt's multi-byte one does not.
    if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &text) < Success)
        return;
    XSetWMName(display, Window(window->winId()), &text);
    XFree(text.value);
    XFlush(display);
}

bool WindowName::eventFilter(QObject *watched, QEvent *event)
{
    // Qt writes WM_NAME when it makes a window and whenever the title is set, also to the same
    // title (without telling); the show comes after the making, the signal and the widget's
    // title event after each setting.
    switch (event->type()) {
    case QEvent::PlatformSurface:
        if (auto *window = qobject_cast<QWindow *>(watched);
            window &&
            static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated &&
            !window->property("velistoWindowName").toBool()) {
            window->setProperty("velistoWindowName", true);
            connect(window, &QWindow::windowTitleChanged, this, [window] { write(window); });
        }
        break;
    case QEvent::Show:
    case QEvent::WindowTitleChange:
        if (auto *window = qobject_cast<QWindow *>(watched))
            write(window);
        else if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
            write(widget->windowHandle());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

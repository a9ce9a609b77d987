#pragma once

#include <QByteArray>
#include <QString>

// A window that says it is a desktop program's own (_NET_WM_WINDOW_TYPE_DESKTOP, WM_CLASS
// "name", "name"), mapped over the whole screen of a display for as long as it lives: what a
// desktop program leaves on the screen, without the program.
class DesktopTypeWindow
{
public:
    DesktopTypeWindow(const QByteArray &display, const QString &className);
    ~DesktopTypeWindow();
    DesktopTypeWindow(const DesktopTypeWindow &) = delete;
    DesktopTypeWindow &operator=(const DesktopTypeWindow &) = delete;

    bool isShown() const { return m_window != 0; }

private:
    struct xcb_connection_t *m_c = nullptr;
    quint32 m_window = 0;
};

#pragma once

#include <QWindow>

namespace velisto::lock
{

// An X11 keyboard and pointer grab on the lock window: while it holds, every key and click goes
// to that window, no other client sees them and the window manager's shortcuts cannot switch
// away. Taken through the native window so that the server's answer is known.
class ScreenGrab
{
public:
    // Takes (or renews) both grabs for window. True when both hold now.
    bool take(const QWindow *window);
    void release();
    bool held() const { return m_keyboard && m_pointer; }

private:
    bool m_keyboard = false;
    bool m_pointer = false;
};

} // namespace velisto::lock

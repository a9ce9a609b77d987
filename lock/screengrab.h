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
    // The server has dropped both grabs (their window stopped being viewable or is gone).
    void lost()
    {
        m_keyboard = false;
        m_pointer = false;
    }
    bool held() const { return m_keyboard && m_pointer; }
    // True when the server refused the last attempt: another client holds a grab.
    bool refused() const { return m_refused; }

private:
    bool m_keyboard = false;
    bool m_pointer = false;
    bool m_refused = false;
};

} // namespace velisto::lock

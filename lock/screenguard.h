#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>
#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace velisto::lock
{

// Keeps the lock window where a lock must be: a mapped, override-redirect child of the root,
// covering its area with its whole shape, above every other window. X lets any client unmap,
// destroy, reparent, move or cover another client's window; the guard hears of each from the server
// (the window's own structure events and the root's substructure events) and undoes it at once. A
// destroyed window cannot be brought back: the guard reports it, and the lock makes a new one.
class ScreenGuard : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit ScreenGuard(QObject *parent = nullptr);
    ~ScreenGuard() override;

    // The window to keep in place and the area it covers, in the server's pixels.
    void follow(xcb_window_t window, QRect area);
    // Lets the window go (the lock is open).
    void stop() { m_window = XCB_NONE; }
    // Puts the window back in place; true when it already was.
    bool restore();
    // Run now and then, for what no event tells of: another client clearing the window's
    // override-redirect, or our selection on the root replaced by Qt's own.
    bool check()
    {
        watchRoot();
        return restore();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    // The server has dropped the window's grabs (the window stopped being viewable).
    void grabLost();
    // Another client destroyed the window.
    void windowDestroyed();

private:
    void watchRoot();
    bool onTop();
    bool unshape(bool always);
    void lose(xcb_window_t window);

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_window_t m_window = XCB_NONE;
    std::uint8_t m_shapeEvent = 0; // 0: the server has no shape extension
    QRect m_area;
    // Windows destroyed under the lock: requests still under way about them fail, as expected.
    std::vector<xcb_window_t> m_gone;
};

} // namespace velisto::lock

/*
 * Takes and releases the X11 keyboard and pointer grabs on the lock window over Qt's own xcb
 * connection, recording whether each grab was granted for held() and refused().
 */
#include "lock/screengrab.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>

namespace velisto::lock
{

namespace
{

// Null when the program is not running on xcb; then take fails and release only clears the flags.
xcb_connection_t *connection()
{
    const auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename Reply> bool succeeded(Reply *reply)
{
    // A null reply, as on a request error, counts as failure; the reply is freed either way.
    const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return ok;
}

} // namespace

bool ScreenGrab::take(const QWindow *window)
{
    xcb_connection_t *c = connection();
    // The attempt is skipped, leaving all three flags as they were.
    if (!c || !window || !window->isExposed())
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());

    // Grabbing again while holding a grab only renews it; another client's active grab (an
    // open menu, say) makes the server answer AlreadyGrabbed, and we try again later.
    m_keyboard = succeeded(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 1, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    const uint16_t pointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                   XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                   XCB_EVENT_MASK_LEAVE_WINDOW;
    m_pointer = succeeded(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 1, id, pointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    // Either grab failing counts as refused, so a half grab is neither held nor accepted.
    m_refused = !held();
    return held();
}

void ScreenGrab::release()
{
    if (xcb_connection_t *c = connection()) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    m_keyboard = false;
    m_pointer = false;
}

} // namespace velisto::lock

/*
 * Marks a Qt top-level window as part of the desktop through EWMH properties set on Qt's own X
 * connection, and tells whether an EWMH window manager runs. Outside X11 there is no connection,
 * so apply does nothing and windowManagerRuns returns false.
 */
#include "desktopwindowhints.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstring>
#include <vector>

namespace velisto::desktophost
{

namespace
{

xcb_connection_t *connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // Each name costs one round trip. A name the server lacks is created, since only_if_exists is
    // 0.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

} // namespace

void DesktopWindowHints::apply(QWidget *window)
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // winId creates the native window if it has none yet, so there is a window to carry the
    // properties.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t desktopType = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 1, &desktopType);
    // Under EWMH, this value puts the window on all desktops.
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                        32, 1, &allDesktops);
    // Qt keeps the states it finds on the window when it adds its own at mapping.
    const std::vector<xcb_atom_t> states = {
        atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER"),
        atom(c, "_NET_WM_STATE_STICKY"), atom(c, "_NET_WM_STATE_BELOW")};
    // Replace mode makes these four the window's whole state list.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        std::uint32_t(states.size()), states.data());
    xcb_flush(c);
}

bool DesktopWindowHints::windowManagerRuns()
{
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, screen->root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW,
                         0, 1),
        nullptr);
    // At least 4 bytes, one window id, must come back.
    const bool runs =
        reply && reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply) >= 4;
    free(reply);
    return runs;
}

} // namespace velisto::desktophost

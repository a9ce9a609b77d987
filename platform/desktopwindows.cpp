/*
 * Finds the programs drawing desktop windows on an X11 screen. It connects to the display and
 * walks to the connection's screen. It takes the top-level windows from the window manager's
 * client list, or else the root's children, and keeps those that are viewable and whose window
 * type list holds the desktop type. Each kept window is named by the class part of WM_CLASS, and
 * repeated names are dropped.
 */
#include "desktopwindows.h"
#include "xcbhelpers.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace
{

template <typename T> using XcbReply = XcbHelpers::Reply<T>;
using Connection = XcbHelpers::Connection;

// Passes true to XcbHelpers::atom; classes() reads an XCB_ATOM_NONE result as an atom no window
// can carry and stops there.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    return XcbHelpers::atom(c, name, true);
}

// Reads at most 1024 32-bit units from offset 0 without deleting the property, so a longer list is
// cut short; the reply is null when the request fails.
XcbReply<xcb_get_property_reply_t> property(xcb_connection_t *c, xcb_window_t window,
                                            xcb_atom_t name, xcb_atom_t type)
{
    return XcbReply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 1024), nullptr));
}

std::vector<xcb_window_t> topLevels(xcb_connection_t *c, xcb_window_t root)
{
    std::vector<xcb_window_t> windows;
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    if (clientList != XCB_ATOM_NONE) {
        const auto reply = property(c, root, clientList, XCB_ATOM_WINDOW);
        if (reply && reply->format == 32) {
            const auto *ids =
                static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
            // The value length counts bytes, hence four bytes per 32-bit window id; assign
            // replaces whatever the vector held.
            windows.assign(ids, ids + xcb_get_property_value_length(reply.get()) / 4);
            if (!windows.empty())
                return windows;
        }
    }
    // Reached when there is no client list atom, no usable reply or an empty list; the root's
    // children then stand in.
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    }
    return windows;
}

bool isViewable(xcb_connection_t *c, xcb_window_t window)
{
    XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // A mapped window with an unmapped ancestor is not viewable either, so it does not count as
    // covering the root.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool isDesktop(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type, xcb_atom_t desktop)
{
    const auto reply = property(c, window, type, XCB_ATOM_ATOM);
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, desktop) != atoms + count;
}

// WM_CLASS holds the instance and the class, each ended by a NUL; the class names the program.
QString className(xcb_connection_t *c, xcb_window_t window)
{
    const auto reply = property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!reply || reply->format != 8)
        return QString();
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    // For the value "pcmanfm\0Pcmanfm\0" split gives "pcmanfm", "Pcmanfm" and an empty tail, so
    // "Pcmanfm" is returned; a value without a second part gives an empty name.
    const QList<QByteArray> parts = value.split('\0');
    return parts.size() >= 2 ? QString::fromLocal8Bit(parts.at(1)) : QString();
}

} // namespace

QStringList DesktopWindows::classes(const QByteArray &display)
{
    Connection conn;
    int screenNumber = 0;
    conn.c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (!conn.c || xcb_connection_has_error(conn.c))
        return {};
    xcb_connection_t *c = conn.c;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // xcb_connect reports the screen the display names, for example 1 for ":0.1"; the roots
    // iterator is stepped that many times, and a number past the last screen leaves nothing to
    // search.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return {};
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    // Atoms nobody interned yet: no window can carry them.
    if (type == XCB_ATOM_NONE || desktop == XCB_ATOM_NONE)
        return {};

    QStringList classes;
    for (const xcb_window_t window : topLevels(c, it.data->root)) {
        if (!isDesktop(c, window, type, desktop) || !isViewable(c, window))
            continue;
        const QString name = className(c, window);
        // Empty names are skipped, and contains drops repeats while keeping first-seen order.
        if (!name.isEmpty() && !classes.contains(name))
            classes << name;
    }
    return classes;
}

/*
 * Reads, over the application's X connection, the windows the window manager stacks and the
 * XSETTINGS published by the settings owner. scan() takes the stacking list, bottom first, or the
 * root's children when there is no such list; it requests every window's _NET_WM_WINDOW_TYPE in
 * one batch, and for each desktop-type window not among the given own windows gathers its WM_CLASS
 * parts. A desktop window met after one of the own windows sets aboveOwn. Both functions return
 * empty results when the application does not run on X11, and each xcb reply is released with
 * std::free after use.
 */
#include "desktopwindowscan.h"

#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace velisto::desktophost
{

namespace
{

// Interns the name without only_if_exists, so the server creates the atom when it is missing; a
// failed request gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// Reads a WINDOW-typed property of root, up to 65536 32-bit units; a missing property or one in
// another format gives an empty list.
std::vector<xcb_window_t> windowList(xcb_connection_t *c, xcb_window_t root, xcb_atom_t property)
{
    std::vector<xcb_window_t> out;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, property, XCB_ATOM_WINDOW, 0, 65536), nullptr);
    if (reply && reply->format == 32) {
        const auto *v = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        // The value length is in bytes, four per window: 12 bytes give 3 windows.
        out.assign(v, v + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return out;
}

} // namespace

QByteArray DesktopWindowScan::xsettings()
{
    // Off X11 there is no native X11 interface, and both functions return their empty result.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return {};
    // The first X screen's: the one every desktop of these years runs on.
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, atom(c, "_XSETTINGS_S0")), nullptr);
    // No owner of the selection means no settings daemon runs, and the result is empty.
    const xcb_window_t window = owner ? owner->owner : xcb_window_t(XCB_NONE);
    std::free(owner);
    if (window == XCB_NONE)
        return {};
    const xcb_atom_t settings = atom(c, "_XSETTINGS_SETTINGS");
    // The settings property is typed with its own atom; up to 1 << 20 units of 32 bits are asked
    // for.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, settings, settings, 0, 1 << 20), nullptr);
    QByteArray bytes;
    // Only 8-bit data is taken; the bytes are copied into the QByteArray before the reply is
    // freed.
    if (reply && reply->format == 8)
        bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

DesktopWindowScan::Result DesktopWindowScan::scan(const QList<quintptr> &ownWindows)
{
    Result result;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return result;
    // The first screen's root window.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The window manager's list holds the clients themselves, not their frames.
    std::vector<xcb_window_t> windows = windowList(c, root, atom(c, "_NET_CLIENT_LIST_STACKING"));
    // Without the window manager's list, the root's children stand in, which X returns bottom
    // first in stacking order.
    if (windows.empty()) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            windows.assign(children, children + xcb_query_tree_children_length(tree));
        }
        std::free(tree);
    }
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktopType = atom(c, "_NET_WM_WINDOW_TYPE_DESKTOP");

    // Every type request goes out before any reply is awaited, so the server is waited on once
    // rather than once per window.
    std::vector<xcb_get_property_cookie_t> types;
    types.reserve(windows.size());
    for (xcb_window_t w : windows)
        types.push_back(xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 32));
    bool ownSeen = false;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        xcb_get_property_reply_t *type = xcb_get_property_reply(c, types[i], nullptr);
        bool desktop = false;
        if (type && type->format == 32) {
            const auto *v = static_cast<const xcb_atom_t *>(xcb_get_property_value(type));
            // The byte length over four gives the number of atoms; a match with the desktop type
            // on any of them marks the window.
            for (int k = 0; k < xcb_get_property_value_length(type) / 4; ++k)
                desktop = desktop || v[k] == desktopType;
        }
        std::free(type);
        // Own windows are skipped, but once one is seen, every later desktop window in this
        // bottom-first order lies above it.
        if (ownWindows.contains(quintptr(windows[i]))) {
            ownSeen = true;
            continue;
        }
        if (!desktop)
            continue;
        if (ownSeen)
            result.aboveOwn = true;
        // WM_CLASS holds the instance and class names, each ending in a NUL; splitting on NUL and
        // dropping empty pieces keeps the two names.
        xcb_get_property_reply_t *wmClass = xcb_get_property_reply(
            c, xcb_get_property(c, 0, windows[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr);
        if (wmClass) {
            const QByteArray bytes(static_cast<const char *>(xcb_get_property_value(wmClass)),
                                   xcb_get_property_value_length(wmClass));
            for (const QByteArray &part : bytes.split('\0'))
                if (!part.isEmpty())
                    result.classes << QString::fromLocal8Bit(part);
        }
        std::free(wmClass);
        // A desktop window without a class still says a desktop program runs.
        if (result.classes.isEmpty())
            result.classes << QString();
    }
    return result;
}

} // namespace velisto::desktophost

/*
 * Adds the skip-taskbar and skip-pager states to a top-level widget's _NET_WM_STATE list on X11,
 * keeping the states the list already holds. keepOff looks up each atom name with a blocking round
 * trip to the server, reads the list, appends the missing states, writes the whole list back and
 * flushes. Without an application object, outside X11, or for a widget that is not a window,
 * nothing happens.
 */
#include "taskbarhints.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace TaskbarHints
{
namespace
{

xcb_atom_t atom(xcb_connection_t *x, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
    // A failed lookup gives no reply, and the atom is then XCB_ATOM_NONE, which keepOff checks
    // for.
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

} // namespace

void keepOff(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !window->isWindow())
        return;
    xcb_connection_t *x = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = atom(x, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {atom(x, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(x, "_NET_WM_STATE_SKIP_PAGER")};
    // Without the state atom there is no property to write to.
    if (state == XCB_ATOM_NONE)
        return;
    // Keep what is already there; Qt adds its own states to the same list when it maps.
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
    // A window with no such property yet reports format 0, so the list stays empty and only the
    // wanted states are written.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        // The length is in bytes, so 8 bytes give 2 atoms.
        atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    // Atoms already present are skipped, so repeated calls add no duplicates.
    for (xcb_atom_t a : wanted)
        if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end())
            atoms.push_back(a);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
    xcb_flush(x);
}

} // namespace TaskbarHints

/*
 * On X11 only, rewrites two properties of a window before it is mapped: WM_HINTS gets an initial
 * state of normal or iconic to match the widget's minimised flag, and a window that is not
 * minimised loses _NET_WM_STATE_HIDDEN. The helpers intern atoms and read 32-bit properties;
 * settle runs them in that order and flushes.
 */
#include "maphints.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace MapHints
{
namespace
{

// WM_HINTS as the ICCCM lays it out: flags, input, initial state, then the icon and group fields.
constexpr int hintsLength = 9;
constexpr uint32_t stateHint = 1u << 1;
constexpr int flagsField = 0;
constexpr int stateField = 2;
constexpr uint32_t normalState = 1;
constexpr uint32_t iconicState = 3;

xcb_atom_t atom(xcb_connection_t *x, const char *name)
{
    // Passing 0 for only-if-exists interns the name even when the server lacks it; a failed
    // request gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

std::vector<uint32_t> property(xcb_connection_t *x, xcb_window_t window, xcb_atom_t name,
                               xcb_atom_t type)
{
    std::vector<uint32_t> values;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, name, type, 0, 1024), nullptr);
    // Other formats are ignored and give an empty list; the length is in bytes, so four bytes make
    // one value, up to the 1024 requested.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

void settleInitialState(xcb_connection_t *x, xcb_window_t window, bool minimised)
{
    std::vector<uint32_t> hints = property(x, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS);
    // Padding to the full layout makes the state field addressable even when the window had no
    // hints, with zeros in the fields not set.
    hints.resize(std::max<size_t>(hints.size(), hintsLength), 0);
    const uint32_t wanted = minimised ? iconicState : normalState;
    // Hints already carrying the wanted state are left unwritten.
    if ((hints[flagsField] & stateHint) && hints[stateField] == wanted)
        return;
    hints[flagsField] |= stateHint;
    hints[stateField] = wanted;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        uint32_t(hints.size()), hints.data());
}

// A state left from the window's last mapping would be merged into the new one.
void dropStaleHidden(xcb_connection_t *x, xcb_window_t window)
{
    const xcb_atom_t state = atom(x, "_NET_WM_STATE");
    const xcb_atom_t hidden = atom(x, "_NET_WM_STATE_HIDDEN");
    if (state == XCB_ATOM_NONE || hidden == XCB_ATOM_NONE)
        return;
    std::vector<uint32_t> atoms = property(x, window, state, XCB_ATOM_ATOM);
    const auto end = std::remove(atoms.begin(), atoms.end(), hidden);
    // remove returns the old end when no hidden atom was found, so the property is left untouched.
    if (end == atoms.end())
        return;
    atoms.erase(end, atoms.end());
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
}

} // namespace

void settle(QWidget *window)
{
    // The X11 interface is null on other platforms, so this does nothing there.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !window->isWindow())
        return;
    xcb_connection_t *x = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const bool minimised = window->windowState() & Qt::WindowMinimized;
    settleInitialState(x, id, minimised);
    if (!minimised)
        dropStaleHidden(x, id);
    // Flushing sends the property changes before the show that follows maps the window.
    xcb_flush(x);
}

} // namespace MapHints

/*
 * Opens its own xcb connection to the given display and creates a white window as large as the
 * first screen. It marks the window with the desktop window type and with WM_CLASS set to the name
 * twice, maps it, and waits one round trip. m_window is set only when every step has been sent, so
 * isShown() tells whether the window is up. The connection stays open until destruction and the
 * window lives with it.
 */
#include "desktoptypewindow.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace
{

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

} // namespace

DesktopTypeWindow::DesktopTypeWindow(const QByteArray &display, const QString &className)
{
    // On failure the constructor returns early with m_window still 0; the destructor still
    // disconnects whatever xcb_connect returned.
    m_c = xcb_connect(display.constData(), nullptr);
    if (!m_c || xcb_connection_has_error(m_c))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    const xcb_window_t w = xcb_generate_id(m_c);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const xcb_atom_t desktop = atom(m_c, "_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, atom(m_c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &desktop);
    const QByteArray name = className.toLocal8Bit();
    // WM_CLASS holds two NUL-terminated strings, instance then class; for "Caja" this is
    // "Caja\0Caja\0", 10 bytes, and that size is passed as the length.
    const QByteArray wmClass = name + '\0' + name + '\0';
    xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        uint32_t(wmClass.size()), wmClass.constData());
    xcb_map_window(m_c, w);
    // Mapped once the server has answered a round trip after the request.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    // Set last, after the round trip, so isShown() is true only once the window has been mapped.
    m_window = w;
}

DesktopTypeWindow::~DesktopTypeWindow()
{
    if (m_c)
        xcb_disconnect(m_c);
}

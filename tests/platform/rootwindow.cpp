/*
 * Test helpers that read a display's root window through a fresh xcb connection per call. They
 * grab its pixels, read the pixmap id stored in _XROOTPMAP_ID, and ask whether a pixmap id still
 * exists on the server. No state is shared between calls; each opens and closes its own
 * connection, and any failure yields a null image, 0 or false.
 */
#include "rootwindow.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace
{

// Owns one connection for a single call and disconnects it on scope exit, including on every early
// return.
struct Connection {
    explicit Connection(const QByteArray &display)
    {
        c = xcb_connect(display.constData(), nullptr);
    }
    ~Connection() { xcb_disconnect(c); }
    bool ok() const { return c && !xcb_connection_has_error(c); }
    xcb_screen_t *screen() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }
    xcb_connection_t *c;
};

} // namespace

namespace RootWindow
{

QImage grab(const QByteArray &display)
{
    Connection conn(display);
    if (!conn.ok())
        return QImage();
    const xcb_screen_t *screen = conn.screen();
    const int w = screen->width_in_pixels;
    const int h = screen->height_in_pixels;
    xcb_get_image_reply_t *reply =
        xcb_get_image_reply(conn.c,
                            xcb_get_image(conn.c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          uint16_t(w), uint16_t(h), ~0u),
                            nullptr);
    if (!reply)
        return QImage();
    QImage image(w, h, QImage::Format_RGB32);
    const uint8_t *data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    // The length check comes before the copy: for the 64x48 test display, depth 24 needs at least
    // 12288 bytes.
    if (reply->depth == 24 && length >= w * h * 4) {
        std::memcpy(image.bits(), data, size_t(w) * size_t(h) * 4);
    } else if (reply->depth == 16 && length >= w * h * 2) {
        // Rows of 5-6-5 pixels, padded to four bytes.
        const int stride = (w * 2 + 3) / 4 * 4;
        // The wrapping QImage does not copy the reply's bytes, so converting to RGB32 makes the
        // owned copy before the reply is freed. With the stride rounded up, a 63 pixel row takes
        // 128 bytes.
        QImage rgb16(data, w, h, stride, QImage::Format_RGB16);
        image = rgb16.convertToFormat(QImage::Format_RGB32);
    } else {
        image = QImage();
    }
    std::free(reply);
    return image;
}

quint32 rootPixmap(const QByteArray &display)
{
    Connection conn(display);
    if (!conn.ok())
        return 0;
    const char name[] = "_XROOTPMAP_ID";
    // Only-if-exists is set, so this lookup never creates the atom on the server.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        conn.c, xcb_intern_atom(conn.c, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return 0;
    xcb_get_property_reply_t *prop = xcb_get_property_reply(
        conn.c, xcb_get_property(conn.c, 0, conn.screen()->root, atom->atom, XCB_ATOM_PIXMAP, 0, 1),
        nullptr);
    std::free(atom);
    quint32 pixmap = 0;
    if (prop && xcb_get_property_value_length(prop) >= 4)
        pixmap = *static_cast<const quint32 *>(xcb_get_property_value(prop));
    std::free(prop);
    return pixmap;
}

bool pixmapExists(const QByteArray &display, quint32 pixmap)
{
    Connection conn(display);
    if (!conn.ok() || pixmap == 0)
        return false;
    xcb_generic_error_t *error = nullptr;
    // A geometry reply means the id still names a drawable; otherwise the error is taken and false
    // returned.
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(conn.c, xcb_get_geometry(conn.c, pixmap), &error);
    const bool exists = geometry != nullptr;
    std::free(geometry);
    std::free(error);
    return exists;
}

} // namespace RootWindow

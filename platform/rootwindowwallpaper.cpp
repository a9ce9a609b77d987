/*
 * Paints a picture on the X11 root window. It checks that the screen uses one of two true-colour
 * layouts, composes the picture at screen size and repacks rows to the server's padding. It
 * uploads the rows in chunks that fit the request limit into a new pixmap. It then names that
 * pixmap in both root properties, makes it the root background and frees the previous setter's
 * pixmap. The connection is left to close with its resources retained.
 */
#include "rootwindowwallpaper.h"
#include "xcbhelpers.h"

#include "wallpapercanvas.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace
{

template <typename T> using XcbReply = XcbHelpers::Reply<T>;
using Connection = XcbHelpers::Connection;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // Passes false to XcbHelpers::atom; an XCB_ATOM_NONE result makes set() free its pixmap and
    // return before the root is changed.
    return XcbHelpers::atom(c, name, false);
}

xcb_pixmap_t pixmapProperty(xcb_connection_t *c, xcb_window_t root, xcb_atom_t property)
{
    if (property == XCB_ATOM_NONE)
        return XCB_NONE;
    // Asks for one 32-bit unit of a PIXMAP property; an unset property, another type or a short
    // value all give XCB_NONE.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, property, XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_PIXMAP || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return XCB_NONE;
    return *static_cast<const xcb_pixmap_t *>(xcb_get_property_value(reply.get()));
}

const xcb_visualtype_t *rootVisual(const xcb_screen_t *screen)
{
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                return v.data;
    return nullptr;
}

const xcb_format_t *pixmapFormat(const xcb_setup_t *setup, uint8_t depth)
{
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            return f.data;
    return nullptr;
}

bool checked(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    // Blocks for the reply to a checked request; no error means the request succeeded.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    return !error;
}

} // namespace

bool RootWindowWallpaper::set(const QByteArray &display, const QImage &picture,
                              WallpaperStyle style)
{
    Connection conn;
    int screenNumber = 0;
    conn.c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (!conn.c || xcb_connection_has_error(conn.c))
        return false;
    xcb_connection_t *c = conn.c;
    const xcb_setup_t *setup = xcb_get_setup(c);
    auto it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return false;
    const xcb_screen_t *screen = it.data;
    const xcb_window_t root = screen->root;

    // Only the true-colour layouts of little-endian servers are written; anything else is left
    // alone rather than painted in wrong colours.
    const xcb_visualtype_t *visual = rootVisual(screen);
    const xcb_format_t *format = pixmapFormat(setup, screen->root_depth);
    if (!visual || !format || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
        return false;
    QImage::Format imageFormat;
    // Only two mask sets pass: 8 bits each of red, green and blue in 32-bit pixels, or 5-6-5 in
    // 16-bit pixels, matching Qt's RGB32 and RGB16 layouts on a little-endian server.
    if (format->bits_per_pixel == 32 && visual->red_mask == 0xff0000 &&
        visual->green_mask == 0xff00 && visual->blue_mask == 0xff)
        imageFormat = QImage::Format_RGB32;
    else if (format->bits_per_pixel == 16 && visual->red_mask == 0xf800 &&
             visual->green_mask == 0x07e0 && visual->blue_mask == 0x001f)
        imageFormat = QImage::Format_RGB16;
    else
        return false;

    const QSize size(screen->width_in_pixels, screen->height_in_pixels);
    QImage canvas = WallpaperCanvas::compose(picture, size, style);
    if (canvas.isNull())
        return false;
    if (canvas.format() != imageFormat)
        canvas = canvas.convertToFormat(imageFormat);

    // The server wants each row padded to its scanline unit; repack when Qt's rows differ.
    const int pad = format->scanline_pad;
    // The row length in bits is rounded up to the pad and turned into bytes. With 16-bit pixels,
    // width 1365 and a pad of 8, the stride is 2730 bytes while Qt's row holds 2732, so each row's
    // 2730 pixel bytes are copied into a zero-filled buffer.
    const qsizetype stride =
        qsizetype((qint64(size.width()) * format->bits_per_pixel + pad - 1) / pad * pad / 8);
    const qsizetype rowBytes = qsizetype(qint64(size.width()) * format->bits_per_pixel / 8);
    QByteArray packed;
    const uchar *pixels = canvas.constBits();
    if (stride != canvas.bytesPerLine()) {
        packed = QByteArray(stride * size.height(), '\0');
        for (int y = 0; y < size.height(); ++y)
            std::memcpy(packed.data() + y * stride, canvas.constScanLine(y), size_t(rowBytes));
        pixels = reinterpret_cast<const uchar *>(packed.constData());
    }

    // The limit comes in 4-byte units, and the 24-byte PutImage header is subtracted from it. For
    // example, 262140 bytes and a 1920-pixel 32-bit row of 7680 bytes give 34 rows a request, so
    // 1080 rows take 32 requests.
    const uint32_t maxRequestBytes = xcb_get_maximum_request_length(c) * 4;
    const int headerBytes = 24;
    const qsizetype rowsPerRequest = (qsizetype(maxRequestBytes) - headerBytes) / stride;
    // A single row longer than one request cannot be sent at all.
    if (rowsPerRequest < 1)
        return false;

    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    if (!checked(c, xcb_create_pixmap_checked(c, screen->root_depth, pixmap, root,
                                              uint16_t(size.width()), uint16_t(size.height()))))
        return false;
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    bool drawn = true;
    // The loop stops at the first rejected request; the pixmap is then freed, and the flush sends
    // that free to the server.
    for (int y = 0; y < size.height() && drawn; y += int(rowsPerRequest)) {
        const int rows = int(qMin<qsizetype>(rowsPerRequest, size.height() - y));
        drawn = checked(c, xcb_put_image_checked(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                                                 uint16_t(size.width()), uint16_t(rows), 0,
                                                 int16_t(y), 0, screen->root_depth,
                                                 uint32_t(stride * rows), pixels + y * stride));
    }
    xcb_free_gc(c, gc);
    if (!drawn) {
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
        return false;
    }

    const xcb_atom_t rootAtom = atom(c, "_XROOTPMAP_ID");
    const xcb_atom_t esetrootAtom = atom(c, "ESETROOT_PMAP_ID");
    if (rootAtom == XCB_ATOM_NONE || esetrootAtom == XCB_ATOM_NONE) {
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
        return false;
    }
    // A pixmap named by both properties was left behind by a setter like this one, which
    // kept its resources on purpose; freeing it is the convention, else every apply leaks one.
    const xcb_pixmap_t oldRoot = pixmapProperty(c, root, rootAtom);
    const xcb_pixmap_t oldEsetroot = pixmapProperty(c, root, esetrootAtom);

    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, rootAtom, XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, esetrootAtom, XCB_ATOM_PIXMAP, 32, 1,
                        &pixmap);
    const uint32_t back = pixmap;
    xcb_change_window_attributes(c, root, XCB_CW_BACK_PIXMAP, &back);
    // A width and height of zero clear to the window's edges, so the whole root repaints from its
    // new background.
    xcb_clear_area(c, 0, root, 0, 0, 0, 0);
    if (oldRoot != XCB_NONE && oldRoot == oldEsetroot)
        xcb_kill_client(c, oldRoot);
    // The pixmap has to outlive this connection.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // The round trip makes the server handle every request sent before it; a null reply means the
    // connection failed, and false is returned.
    XcbReply<xcb_get_input_focus_reply_t> sync(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return bool(sync);
}

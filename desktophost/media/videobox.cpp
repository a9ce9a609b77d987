/*
 * Builds two plain X windows on Qt's X connection: a box that is a child of the monitor window,
 * with the back colour as its background, and inside it the sink's window without one. setGeometry
 * moves, raises and maps or unmaps the box. setGeometry and setHoles both rebuild its bounding
 * shape through applyShape, and setVideoRect places the inner window in box coordinates. Every
 * change is flushed at once. Without an X11 application or a window m_box stays 0 and every method
 * returns early.
 */
#include "videobox.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace velisto::desktophost
{

namespace
{

xcb_connection_t *connectionOf(void *c)
{
    return static_cast<xcb_connection_t *>(c);
}

// The pixel value of a colour in the visual the window uses.
quint32 pixelOf(xcb_connection_t *c, xcb_window_t window, const QColor &colour)
{
    // A failed attribute query leaves visual 0, which matches no visual, so the fallback below is
    // used.
    xcb_visualid_t visual = 0;
    if (auto *attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr)) {
        visual = attributes->visual;
        std::free(attributes);
    }
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(c)); screens.rem;
         xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths)) {
            for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != visual)
                    continue;
                // Scales an 8-bit channel to the width of its mask. For mask 0xff0000 the shift is
                // 16 and 200 becomes 200 << 16; for mask 0xf800 the shift is 11, top is 31, and
                // 128 becomes 15 << 11.
                auto place = [](quint32 mask, int value) -> quint32 {
                    if (!mask)
                        return 0;
                    int shift = 0;
                    while (!((mask >> shift) & 1))
                        ++shift;
                    const quint32 top = mask >> shift;
                    return (quint32(value) * top / 255u) << shift;
                };
                const quint32 masks = v.data->red_mask | v.data->green_mask | v.data->blue_mask;
                const int depth = depths.data->depth;
                // The explicit check stops a shift by 32. Depth 24 gives 0xffffff, all covered by
                // the masks; depth 32 also sets the top byte.
                const quint32 all = depth >= 32 ? 0xffffffffu : ((1u << depth) - 1u);
                // Bits outside the colour masks (alpha in a 32-bit visual) fully set.
                return place(v.data->red_mask, colour.red()) |
                       place(v.data->green_mask, colour.green()) |
                       place(v.data->blue_mask, colour.blue()) | (all & ~masks);
            }
        }
    }
    // Used when no visual matches: assumes the common 0xRRGGBB layout.
    return (quint32(colour.red()) << 16) | (quint32(colour.green()) << 8) | quint32(colour.blue());
}

xcb_rectangle_t toX(const QRect &r)
{
    // X rectangles hold 16-bit positions and sizes, so the values are narrowed here.
    return xcb_rectangle_t{qint16(r.x()), qint16(r.y()), quint16(r.width()), quint16(r.height())};
}

} // namespace

VideoBox::VideoBox(QWidget *window, const QColor &back)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The box stays invalid and every later call does nothing.
    if (!x11 || !window)
        return;
    xcb_connection_t *c = x11->connection();
    const xcb_window_t parent = xcb_window_t(window->winId());
    m_connection = c;
    // The same pixel serves for background and border; with border width 0 only the background
    // shows.
    const quint32 pixel = pixelOf(c, parent, back);

    // The box: painted by the server in the back colour, never by anyone else.
    m_box = xcb_generate_id(c);
    const quint32 boxValues[] = {pixel, pixel};
    // Made 1x1 at the origin and left unmapped; setGeometry gives it its real place and maps it.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_box, parent, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL, boxValues);
    // The sink's window: no background of its own, so a new frame replaces the old one without
    // a flash of colour in between.
    m_video = xcb_generate_id(c);
    const quint32 videoValues[] = {XCB_BACK_PIXMAP_NONE, pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_video, m_box, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL, videoValues);
    // Known to the server before the sink's own connection uses it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

VideoBox::~VideoBox()
{
    // Only the box is destroyed: X destroys its child video window with it. The flush sends the
    // request, since none may follow.
    if (!m_box)
        return;
    xcb_connection_t *c = connectionOf(m_connection);
    xcb_destroy_window(c, m_box);
    xcb_flush(c);
}

void VideoBox::setGeometry(const QRect &box)
{
    if (!m_box || box == m_geometry)
        return;
    xcb_connection_t *c = connectionOf(m_connection);
    // Read before m_geometry changes, so the box is mapped only when it goes from hidden to shown.
    const bool wasShown = m_geometry.isValid() && !m_geometry.isEmpty();
    m_geometry = box;
    if (box.isEmpty()) {
        xcb_unmap_window(c, m_box);
    } else {
        const quint32 values[] = {quint32(box.x()), quint32(box.y()), quint32(box.width()),
                                  quint32(box.height()), XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, m_box,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                             values);
        // The shape is set before the first map, so the box never shows unshaped.
        applyShape();
        if (!wasShown)
            xcb_map_window(c, m_box);
    }
    xcb_flush(c);
}

void VideoBox::setHoles(const QList<QRect> &holes)
{
    // Holes are stored even without a box; an identical list, in the same order, sends nothing.
    if (holes == m_holes)
        return;
    m_holes = holes;
    if (!m_box)
        return;
    applyShape();
    xcb_flush(connectionOf(m_connection));
}

void VideoBox::applyShape()
{
    xcb_connection_t *c = connectionOf(m_connection);
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    // Without the shape extension the box stays a full rectangle. An empty box is skipped, and
    // setGeometry reapplies the shape when it shows.
    if (!shape || !shape->present || m_geometry.isEmpty())
        return;
    QRegion visible(QRect(QPoint(0, 0), m_geometry.size()));
    for (const QRect &hole : m_holes)
        visible -= hole.translated(-m_geometry.topLeft());
    if (visible == QRegion(QRect(QPoint(0, 0), m_geometry.size()))) {
        // When no hole touches the box, the shape is cleared rather than sent as one rectangle.
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, m_box, 0, 0, XCB_NONE);
        return;
    }
    std::vector<xcb_rectangle_t> rects;
    // A QRegion yields rectangles that do not overlap, in no order the server may rely on, hence
    // UNSORTED.
    for (const QRect &r : visible)
        rects.push_back(toX(r));
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         m_box, 0, 0, quint32(rects.size()), rects.data());
}

void VideoBox::setVideoRect(const QRect &rect)
{
    if (!m_box || rect == m_videoRect)
        return;
    xcb_connection_t *c = connectionOf(m_connection);
    m_videoRect = rect;
    // An empty rect unmaps the inner window and leaves the bare colour; m_videoMapped keeps a
    // repeat map from being sent.
    if (rect.isEmpty()) {
        xcb_unmap_window(c, m_video);
        m_videoMapped = false;
    } else {
        const quint32 values[] = {quint32(rect.x()), quint32(rect.y()), quint32(rect.width()),
                                  quint32(rect.height())};
        xcb_configure_window(c, m_video,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        if (!m_videoMapped)
            xcb_map_window(c, m_video);
        m_videoMapped = true;
    }
    xcb_flush(c);
}

QList<QRect> VideoBox::shape() const
{
    QList<QRect> out;
    if (!m_box)
        return out;
    xcb_connection_t *c = connectionOf(m_connection);
    // A round trip to the server; a failed reply gives an empty list.
    auto *reply = xcb_shape_get_rectangles_reply(
        c, xcb_shape_get_rectangles(c, m_box, XCB_SHAPE_SK_BOUNDING), nullptr);
    if (!reply)
        return out;
    const xcb_rectangle_t *r = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        out << QRect(r[i].x, r[i].y, r[i].width, r[i].height);
    std::free(reply);
    return out;
}

} // namespace velisto::desktophost

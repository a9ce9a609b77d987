#include "lock/screenguard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/shape.h>

namespace velisto::lock
{

namespace
{

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *connection()
{
    const auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

ScreenGuard::ScreenGuard(QObject *parent) : QObject(parent), m_c(connection())
{
    if (m_c) {
        const xcb_query_extension_reply_t *shape = xcb_get_extension_data(m_c, &xcb_shape_id);
        if (shape && shape->present)
            m_shapeEvent = shape->first_event;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ScreenGuard::~ScreenGuard()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void ScreenGuard::follow(xcb_window_t window, QRect area)
{
    m_area = area;
    if (!m_c || window == m_window)
        return;
    m_window = window;
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr));
    if (tree)
        m_root = tree->root;
    watchRoot();
    // A shape set by another client would cut the window down to nothing while it stays mapped.
    if (m_shapeEvent)
        xcb_shape_select_input(m_c, window, 1);
    xcb_flush(m_c);
}

void ScreenGuard::watchRoot()
{
    if (m_root == XCB_NONE)
        return;
    // The root's substructure events tell of every top-level window mapped, moved or raised.
    // Qt selects events on the root too: ours are added to its selection, not put in its place.
    const Reply<xcb_get_window_attributes_reply_t> root(
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, m_root), nullptr));
    if (!root || (root->your_event_mask & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY))
        return;
    const std::uint32_t mask = root->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_c);
}

bool ScreenGuard::restore()
{
    if (!m_c || m_window == XCB_NONE)
        return false;
    const auto attributesCookie = xcb_get_window_attributes(m_c, m_window);
    const auto treeCookie = xcb_query_tree(m_c, m_window);
    const auto geometryCookie = xcb_get_geometry(m_c, m_window);
    xcb_generic_error_t *error = nullptr;
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_c, attributesCookie, &error));
    std::free(error);
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_c, treeCookie, nullptr));
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_c, geometryCookie, nullptr));
    if (!attributes || !tree || !geometry) {
        // The window is gone; its DestroyNotify may still be on the way.
        lose(m_window);
        return false;
    }

    bool intact = true;
    if (!attributes->override_redirect) {
        // Without it a window manager could take the window over at its next mapping.
        const std::uint32_t on = 1;
        xcb_change_window_attributes(m_c, m_window, XCB_CW_OVERRIDE_REDIRECT, &on);
        intact = false;
    }
    if (tree->parent != m_root) {
        // A window inside another client's window is hidden with it; reparenting maps it again.
        xcb_reparent_window(m_c, m_window, m_root, std::int16_t(m_area.x()),
                            std::int16_t(m_area.y()));
        intact = false;
    } else if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        xcb_map_window(m_c, m_window);
        intact = false;
    }
    if (!m_area.isEmpty() &&
        QRect(geometry->x, geometry->y, geometry->width, geometry->height) != m_area) {
        const std::uint32_t place[] = {std::uint32_t(m_area.x()), std::uint32_t(m_area.y()),
                                       std::uint32_t(m_area.width()),
                                       std::uint32_t(m_area.height())};
        xcb_configure_window(m_c, m_window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             place);
        intact = false;
    }
    if (!unshape(false))
        intact = false;
    if (!intact || !onTop()) {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_c, m_window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        intact = false;
    }
    xcb_flush(m_c);
    return intact;
}

bool ScreenGuard::onTop()
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr));
    if (!tree)
        return false;
    const xcb_window_t *first = xcb_query_tree_children(tree.get());
    const xcb_window_t *last = first + xcb_query_tree_children_length(tree.get());
    const xcb_window_t *own = std::find(first, last, m_window);
    if (own == last)
        return false;
    // Bottom to top: every viewable window above ours counts, input-only ones too (they would
    // take the pointer the moment our grab lapses).
    std::vector<xcb_get_window_attributes_cookie_t> above;
    for (const xcb_window_t *w = own + 1; w != last; ++w)
        above.push_back(xcb_get_window_attributes(m_c, *w));
    bool top = true;
    for (const auto &cookie : above) {
        const Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(m_c, cookie, nullptr));
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE)
            top = false;
    }
    return top;
}

bool ScreenGuard::unshape(bool always)
{
    if (!m_shapeEvent)
        return true;
    if (!always) {
        const Reply<xcb_shape_query_extents_reply_t> extents(
            xcb_shape_query_extents_reply(m_c, xcb_shape_query_extents(m_c, m_window), nullptr));
        if (!extents || (!extents->bounding_shaped && !extents->clip_shaped))
            return true;
    }
    // The lock never shapes its window; no shape at all is the whole rectangle.
    for (xcb_shape_kind_t kind : {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_CLIP, XCB_SHAPE_SK_INPUT})
        xcb_shape_mask(m_c, XCB_SHAPE_SO_SET, kind, m_window, 0, 0, XCB_NONE);
    xcb_flush(m_c);
    return false;
}

void ScreenGuard::lose(xcb_window_t window)
{
    if (window != m_window || window == XCB_NONE)
        return;
    m_gone.push_back(window);
    m_window = XCB_NONE;
    Q_EMIT grabLost();
    // Qt is still handling the event that told of it; the new window comes after.
    QMetaObject::invokeMethod(this, &ScreenGuard::windowDestroyed, Qt::QueuedConnection);
}

bool ScreenGuard::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case 0: {
        // An error about a window destroyed under us: expected, and not worth a warning.
        const auto *e = reinterpret_cast<const xcb_generic_error_t *>(event);
        return (e->error_code == XCB_WINDOW || e->error_code == XCB_DRAWABLE) &&
               std::find(m_gone.begin(), m_gone.end(), e->resource_id) != m_gone.end();
    }
    case XCB_DESTROY_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_destroy_notify_event_t *>(event);
        lose(e->window);
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        // The server drops the grabs of a window that stops being viewable.
        const auto *e = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
        if (e->window == m_window && e->event == m_window) {
            Q_EMIT grabLost();
            restore();
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
        if (e->window == m_window && e->event == m_window && e->parent != m_root) {
            Q_EMIT grabLost();
            restore();
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (m_window != XCB_NONE && e->event == m_root && e->window != m_window)
            restore();
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        // Another window moved or restacked, or ours did: either may leave ours off the top.
        const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
        if (m_window != XCB_NONE &&
            (e->event == m_root ? e->window != m_window
                                : e->window == m_window && e->event == m_window))
            restore();
        break;
    }
    case XCB_CIRCULATE_NOTIFY: {
        const auto *e = reinterpret_cast<const xcb_circulate_notify_event_t *>(event);
        if (m_window != XCB_NONE && e->event == m_root)
            restore();
        break;
    }
    default:
        if (m_shapeEvent && (event->response_type & 0x7f) == m_shapeEvent + XCB_SHAPE_NOTIFY) {
            const auto *e = reinterpret_cast<const xcb_shape_notify_event_t *>(event);
            if (e->affected_window == m_window && e->shaped)
                unshape(true);
        }
        break;
    }
    return false;
}

} // namespace velisto::lock

/*
 * Watches the X server, on a connection of its own, for maps, unmaps and moves among the root
 * window's children, and emits stackingChanged through a single-shot timer. The socket notifier
 * calls readEvents, which discards the events and starts the timer only if it is idle. A burst
 * therefore gives one signal 100 ms after its first event. covered reads the stacking order on
 * demand and starts the timer again for events that its own replies brought in. If the connection
 * fails, there is no notifier and covered returns false.
 */
#include "coverwatcher.h"

#include <QSocketNotifier>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace velisto::desktophost
{

namespace
{

// Stacking changes come in bursts (a window mapped, framed, raised); one look after them is enough.
constexpr int SettleMs = 100;

} // namespace

CoverWatcher::CoverWatcher(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &CoverWatcher::stackingChanged);

    m_connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, and that object still has to be
    // freed with xcb_disconnect.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    // The first screen the server lists.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Only the structure of the root's children: maps, unmaps, moves, restacking.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // Flushed so the mask reaches the server before the event loop waits on the socket.
    xcb_flush(m_connection);
    m_notifier =
        new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CoverWatcher::readEvents);
}

CoverWatcher::~CoverWatcher()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void CoverWatcher::readEvents()
{
    bool any = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        any = true;
        free(event);
    }
    // Once the connection has failed, the notifier is switched off so it stops calling here.
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false);
        return;
    }
    if (any && !m_settle.isActive())
        m_settle.start();
}

// Climbs the parents to the child of the root that holds the window: W inside frame F under the
// root gives F. A failed query, or more than 16 levels, gives 0.
quint32 CoverWatcher::topLevelOf(quint32 window)
{
    // Window managers put their frame between the root and the window.
    for (int depth = 0; depth < 16; ++depth) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == m_root || parent == XCB_NONE)
            return window;
        window = parent;
    }
    return 0;
}

bool CoverWatcher::covered(quintptr window, const QRect &area)
{
    if (!m_connection || !window)
        return false;
    const quint32 own = topLevelOf(quint32(window));
    if (!own)
        return false;
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    if (!tree)
        return false;
    // Children come bottom first; only those above our own count.
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    int at = 0;
    while (at < count && children[at] != own)
        ++at;
    // Copied before the reply is freed, since children points into it. When own is missing, at
    // equals count and the range is empty.
    std::vector<xcb_window_t> above(children + std::min(at + 1, count), children + count);
    free(tree);
    if (at == count)
        return false;

    // All requests go out before any reply is read, so the loop waits about one round trip rather
    // than two per window.
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    for (xcb_window_t w : above) {
        attributes.push_back(xcb_get_window_attributes(m_connection, w));
        geometries.push_back(xcb_get_geometry(m_connection, w));
    }
    bool isCovered = false;
    for (std::size_t i = 0; i < above.size(); ++i) {
        xcb_get_window_attributes_reply_t *a =
            xcb_get_window_attributes_reply(m_connection, attributes[i], nullptr);
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(m_connection, geometries[i], nullptr);
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE &&
            a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            // The outer rectangle, with the border counted on both sides. A 1920x1080 window at
            // 0,0 with border 0 covers the area 0,0 1920x1080. One window must hold all of the
            // area; two halves from two windows do not add up.
            const QRect rect(g->x, g->y, g->width + 2 * g->border_width,
                             g->height + 2 * g->border_width);
            if (rect.contains(area))
                isCovered = true;
        }
        free(a);
        free(g);
    }
    // Events that came in with the replies wait in the connection's queue, where the socket
    // notifier cannot see them: they ask for another look.
    bool queued = false;
    while (xcb_generic_event_t *event = xcb_poll_for_queued_event(m_connection)) {
        queued = true;
        free(event);
    }
    if (queued && !m_settle.isActive())
        m_settle.start();
    return isCovered;
}

} // namespace velisto::desktophost

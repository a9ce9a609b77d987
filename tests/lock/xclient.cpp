/*
 * Acts as a second X client on the lock's display. The constructor connects and copies the
 * server's keyboard mapping, which key() and keycodeOf() search to turn keysyms into keycodes for
 * XTEST presses. Most requests end with sync(), a round trip that makes the server handle them
 * before the call returns. Replies that depend on events only come through pump(), which runs
 * inside waitUntil(): it records keys that reach the client's own window and answers clipboard
 * requests with serve(). The helper windows (own, clipboard owner, cover, holder, input-only,
 * managed) are each made on first use and then reused.
 */
#include "xclient.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <xcb/shape.h>
#include <xcb/xtest.h>

namespace
{

constexpr std::uint32_t KeyReturn = 0xff0d;
constexpr std::uint32_t KeyShiftL = 0xffe1;
constexpr std::uint32_t KeyControlL = 0xffe3;

} // namespace

// On a failed connection m_c stays null, so connected() is false and nothing else may be called.
XClient::XClient(const QString &display)
{
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    m_c = c;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    // Steps the roots iterator to the screen the display name picked.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    m_screen = it.data;

    const xcb_setup_t *setup = xcb_get_setup(m_c);
    m_minKeycode = setup->min_keycode;
    // One mapping row per keycode, from min_keycode to max_keycode inclusive.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto *mapping = xcb_get_keyboard_mapping_reply(
        m_c, xcb_get_keyboard_mapping(m_c, setup->min_keycode, count), nullptr);
    // Without a mapping m_perKeycode stays 0, so keycodeOf() returns 0 and key() sends nothing.
    if (mapping) {
        m_perKeycode = mapping->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(mapping);
        m_keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping));
        std::free(mapping);
    }
}

XClient::~XClient()
{
    if (m_c)
        xcb_disconnect(m_c);
}

QRect XClient::screen() const
{
    return m_screen ? QRect(0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels) : QRect();
}

// A probe: it tries to take the keyboard and then the pointer on the root window itself.
bool XClient::lockHeld()
{
    auto *keyboard =
        xcb_grab_keyboard_reply(m_c,
                                xcb_grab_keyboard(m_c, 0, m_screen->root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    // Only ALREADY_GRABBED means another client holds the grab; any other failure status counts as
    // not held.
    const bool keyboardTaken = keyboard && keyboard->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    // A probe grab that succeeded is dropped at once, so the probe leaves no grab behind.
    if (keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_keyboard(m_c, XCB_CURRENT_TIME);
    std::free(keyboard);

    auto *pointer = xcb_grab_pointer_reply(
        m_c,
        xcb_grab_pointer(m_c, 0, m_screen->root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool pointerTaken = pointer && pointer->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_pointer(m_c, XCB_CURRENT_TIME);
    std::free(pointer);
    sync();
    // True only when both the keyboard and the pointer are taken.
    return keyboardTaken && pointerTaken;
}

// The mapping is flat, m_perKeycode keysyms per keycode: with 4 per keycode and min keycode 8,
// index 10 lies in keycode 8 + 10 / 4 = 10.
std::uint8_t XClient::keycodeOf(std::uint32_t keysym) const
{
    for (size_t i = 0; m_perKeycode > 0 && i < m_keysyms.size(); ++i)
        if (m_keysyms[i] == keysym)
            return static_cast<std::uint8_t>(m_minKeycode + i / m_perKeycode);
    // 0 means no keycode carries the keysym.
    return 0;
}

void XClient::key(std::uint32_t keysym, const std::vector<std::uint32_t> &modifiers)
{
    // A keysym found in a keycode's second column needs Shift.
    std::vector<std::uint32_t> held = modifiers;
    std::uint8_t code = 0;
    // Only columns 0 and 1 are searched: with 4 per keycode, index 9 is column 1 of keycode min +
    // 2, so Shift is added.
    for (size_t i = 0; m_perKeycode > 0 && i < m_keysyms.size(); ++i) {
        if (m_keysyms[i] == keysym && i % m_perKeycode < 2) {
            code = static_cast<std::uint8_t>(m_minKeycode + i / m_perKeycode);
            if (i % m_perKeycode == 1)
                held.push_back(KeyShiftL);
            break;
        }
    }
    if (!code)
        return;
    // Modifiers go down in order before the key and come up in reverse after it.
    for (std::uint32_t m : held)
        xcb_test_fake_input(m_c, XCB_KEY_PRESS, keycodeOf(m), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto m = held.rbegin(); m != held.rend(); ++m)
        xcb_test_fake_input(m_c, XCB_KEY_RELEASE, keycodeOf(*m), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    // The round trip makes the server handle the fake input before returning.
    sync();
}

void XClient::type(const QString &text)
{
    for (QChar ch : text)
        key(ch.unicode()); // Latin-1 keysyms equal their character codes
}

void XClient::click(int x, int y, int button)
{
    const auto detail = static_cast<std::uint8_t>(button);
    // Moves the pointer to root coordinates first, so the button goes down at (x, y).
    xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_screen->root,
                        static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    xcb_test_fake_input(m_c, XCB_BUTTON_PRESS, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_c, XCB_BUTTON_RELEASE, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void XClient::enter()
{
    key(KeyReturn);
}

void XClient::paste()
{
    // The 'v' keysym equals its character code.
    key('v', {KeyControlL});
}

void XClient::focusOwnWindow()
{
    // The window selects key presses, so pump() sees the keys that reach it.
    if (m_own == XCB_NONE)
        m_own = makeWindow(true, XCB_EVENT_MASK_KEY_PRESS, QRect(10, 10, 100, 100));
    // If the window goes away, focus falls back to the window under the pointer.
    xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, m_own, XCB_CURRENT_TIME);
    sync();
}

void XClient::offerClipboard(const QString &text, const char *selection)
{
    // The owner window is never mapped; it only has to exist to own a selection.
    if (m_clipboardOwner == XCB_NONE)
        m_clipboardOwner = makeWindow(false, XCB_EVENT_MASK_PROPERTY_CHANGE, QRect(0, 0, 1, 1));
    m_clipboard = text.toUtf8();
    // The count starts again for each offer.
    m_served = 0;
    // Requests for the text are answered only while pump() runs, so a test must go through
    // waitUntil().
    xcb_set_selection_owner(m_c, m_clipboardOwner, atom(selection), XCB_CURRENT_TIME);
    sync();
}

// Events are handled before each check of done(), and done() gets one last check after the
// deadline before false is returned.
bool XClient::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        pump();
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        // Sleeps 10 ms between rounds instead of spinning.
        QThread::msleep(10);
    }
}

std::optional<xcb_window_t> XClient::windowOfProcess(std::int64_t pid)
{
    // Only top-level viewable windows are searched, bottom to top, and the first one whose
    // _NET_WM_PID holds pid is returned.
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    for (xcb_window_t w : viewableChildren()) {
        auto *reply = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        // A length of 4 bytes means exactly one 32-bit value.
        const bool match = reply && xcb_get_property_value_length(reply) == 4 &&
                           *static_cast<std::uint32_t *>(xcb_get_property_value(reply)) == pid;
        std::free(reply);
        if (match)
            return w;
    }
    return std::nullopt;
}

std::optional<xcb_window_t> XClient::topmostWindow()
{
    const std::vector<xcb_window_t> children = viewableChildren();
    if (children.empty())
        return std::nullopt;
    // The children come bottom to top, so the last one is on top.
    return children.back();
}

QRect XClient::geometry(xcb_window_t window)
{
    auto *g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
    // x and y are relative to the parent; an empty rectangle means no reply came.
    const QRect r = g ? QRect(g->x, g->y, g->width, g->height) : QRect();
    std::free(g);
    return r;
}

void XClient::raiseOwnCover()
{
    // Mapped, override-redirect, 300 x 300 at (200, 200), with no events selected.
    if (m_cover == XCB_NONE)
        m_cover = makeWindow(true, 0, QRect(200, 200, 300, 300));
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // Restacked on every call, so it comes back on top after other windows are raised.
    xcb_configure_window(m_c, m_cover, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    sync();
}

bool XClient::grabKeyboard()
{
    // The keyboard is grabbed for the same window that focusOwnWindow() uses.
    if (m_own == XCB_NONE)
        m_own = makeWindow(true, XCB_EVENT_MASK_KEY_PRESS, QRect(10, 10, 100, 100));
    auto *reply =
        xcb_grab_keyboard_reply(m_c,
                                xcb_grab_keyboard(m_c, 0, m_own, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    // Any status but success, or no reply, gives false.
    const bool ok = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return ok;
}

void XClient::ungrabKeyboard()
{
    xcb_ungrab_keyboard(m_c, XCB_CURRENT_TIME);
    sync();
}

void XClient::askToClose(xcb_window_t window)
{
    // The message is zeroed first so unused data fields go out as 0.
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that made the window.
    xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&message));
    sync();
}

bool XClient::isViewable(xcb_window_t window)
{
    auto *attributes =
        xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

void XClient::unmap(xcb_window_t window)
{
    xcb_unmap_window(m_c, window);
    sync();
}

void XClient::destroy(xcb_window_t window)
{
    xcb_destroy_window(m_c, window);
    sync();
}

void XClient::lower(xcb_window_t window)
{
    const std::uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(m_c, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    sync();
}

void XClient::place(xcb_window_t window, QRect at)
{
    // The values follow the bit order of the mask: x, y, width, height.
    const std::uint32_t values[] = {std::uint32_t(at.x()), std::uint32_t(at.y()),
                                    std::uint32_t(at.width()), std::uint32_t(at.height())};
    xcb_configure_window(m_c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    sync();
}

void XClient::shapeAway(xcb_window_t window)
{
    // Zero rectangles set an empty bounding shape.
    xcb_shape_rectangles(m_c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         window, 0, 0, 0, nullptr);
    sync();
}

bool XClient::isShaped(xcb_window_t window)
{
    auto *extents =
        xcb_shape_query_extents_reply(m_c, xcb_shape_query_extents(m_c, window), nullptr);
    // Either a bounding shape or a clip shape counts.
    const bool shaped = extents && (extents->bounding_shaped || extents->clip_shaped);
    std::free(extents);
    return shaped;
}

void XClient::reparentIntoOwn(xcb_window_t window)
{
    // The holder is never mapped, so whatever is moved into it shows nowhere.
    if (m_holder == XCB_NONE)
        m_holder = makeWindow(false, 0, QRect(0, 0, 50, 50));
    xcb_reparent_window(m_c, window, m_holder, 0, 0);
    sync();
}

void XClient::handToWindowManager(xcb_window_t window)
{
    const std::uint32_t off = 0;
    // With override-redirect cleared, the unmap and map that follow let a window manager take the
    // window over.
    xcb_change_window_attributes(m_c, window, XCB_CW_OVERRIDE_REDIRECT, &off);
    xcb_unmap_window(m_c, window);
    xcb_map_window(m_c, window);
    sync();
}

void XClient::killClientOf(xcb_window_t window)
{
    xcb_kill_client(m_c, window);
    sync();
}

void XClient::raiseInputOnlyCover()
{
    // Made on first use with the screen's full size and override-redirect; an input-only window
    // has depth 0 and no visual of its own.
    if (m_inputOnly == XCB_NONE) {
        m_inputOnly = xcb_generate_id(m_c);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(m_c, 0, m_inputOnly, m_screen->root, 0, 0, m_screen->width_in_pixels,
                          m_screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(m_c, m_inputOnly);
    }
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_c, m_inputOnly, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    sync();
}

void XClient::raiseManagedWindow()
{
    // Override-redirect is off, so a window manager can take this window over.
    if (m_managed == XCB_NONE)
        m_managed = makeWindow(true, 0, QRect(100, 100, 400, 300), false);
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_c, m_managed, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    sync();
}

void XClient::sync()
{
    // GetInputFocus is the round trip; its reply is not used, but when it comes back the server
    // has handled every earlier request.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
}

void XClient::pump()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_c)) {
        // The mask removes the bit marking events sent by other clients, so those are matched too.
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS: {
            const auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
            // Keycodes are kept only for presses delivered to the own window.
            if (press->event == m_own)
                m_keys.push_back(press->detail);
            break;
        }
        case XCB_SELECTION_REQUEST:
            serve(reinterpret_cast<xcb_selection_request_event_t *>(event));
            break;
        default:
            break;
        }
        std::free(event);
    }
}

void XClient::serve(const xcb_selection_request_event_t *request)
{
    const xcb_atom_t targets = atom("TARGETS");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    // An empty property field means the reply goes into the property named by the target.
    xcb_atom_t property = request->property == XCB_NONE ? request->target : request->property;
    // TARGETS is answered with the two offered atoms; UTF8_STRING with the text, which counts as
    // served.
    if (request->target == targets) {
        const xcb_atom_t offered[] = {targets, utf8};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM,
                            32, 2, offered);
    } else if (request->target == utf8) {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request->requestor, property, utf8, 8,
                            static_cast<std::uint32_t>(m_clipboard.size()),
                            m_clipboard.constData());
        ++m_served;
    } else {
        // Any other target is refused by reporting no property.
        property = XCB_NONE;
    }
    xcb_selection_notify_event_t notify;
    std::memset(&notify, 0, sizeof notify);
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = property;
    xcb_send_event(m_c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
    // serve() ends without sync(), so the reply is flushed here.
    xcb_flush(m_c);
}

xcb_atom_t XClient::atom(const char *name)
{
    auto *reply = xcb_intern_atom_reply(
        m_c, xcb_intern_atom(m_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return a;
}

std::vector<xcb_window_t> XClient::viewableChildren()
{
    std::vector<xcb_window_t> out;
    auto *tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_screen->root), nullptr);
    if (!tree)
        return out;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    // Each child costs one more round trip for its attributes; unmapped windows and ones with an
    // unmapped ancestor are left out.
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        auto *attributes = xcb_get_window_attributes_reply(
            m_c, xcb_get_window_attributes(m_c, children[i]), nullptr);
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            out.push_back(children[i]);
        std::free(attributes);
    }
    std::free(tree);
    // Empty when the tree query fails.
    return out; // bottom to top
}

xcb_window_t XClient::makeWindow(bool mapped, std::uint32_t eventMask, QRect at,
                                 bool overrideRedirect)
{
    const xcb_window_t w = xcb_generate_id(m_c);
    // Override-redirect: no window manager takes the window over.
    const std::uint32_t values[] = {overrideRedirect ? 1u : 0u, eventMask};
    // Depth is copied from the root and the root visual is used; the values list follows the bit
    // order of the mask, override-redirect before the event mask.
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_screen->root, static_cast<int16_t>(at.x()),
                      static_cast<int16_t>(at.y()), static_cast<uint16_t>(at.width()),
                      static_cast<uint16_t>(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      m_screen->root_visual, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    if (mapped)
        xcb_map_window(m_c, w);
    // sync() makes the window exist on the server before its id is used.
    sync();
    return w;
}

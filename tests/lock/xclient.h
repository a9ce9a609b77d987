#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

// Another client on the lock's X server: it types and clicks through XTEST as a user would,
// owns a window of its own to see which keys reach it, offers clipboard text, and looks at
// grabs and the stacking of windows.
class XClient
{
public:
    explicit XClient(const QString &display);
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    bool connected() const { return m_c != nullptr; }
    QRect screen() const;

    // True when some other client actively holds both the keyboard and the pointer.
    bool lockHeld();

    void key(std::uint32_t keysym, const std::vector<std::uint32_t> &modifiers = {});
    // Printable ASCII, each character pressed and released in turn.
    void type(const QString &text);
    void click(int x, int y, int button = 1);
    void enter();
    void paste(); // Ctrl+V

    // A window of this client that holds the input focus and records the keys it gets.
    void focusOwnWindow();
    const std::vector<std::uint8_t> &keysReceived() const { return m_keys; }
    std::uint8_t keycodeOf(std::uint32_t keysym) const;

    // Owns the clipboard (or the primary selection, which a middle click pastes) with text;
    // servedCount() counts the text handed out since.
    void offerClipboard(const QString &text, const char *selection = "CLIPBOARD");
    int servedCount() const { return m_served; }

    // Handles pending events until done() holds or timeoutMs has passed.
    bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000);

    // The mapped top-level window of the process pid, if any.
    std::optional<xcb_window_t> windowOfProcess(std::int64_t pid);
    std::optional<xcb_window_t> topmostWindow();
    QRect geometry(xcb_window_t window);
    // Maps a small window of this client on top of every other one.
    void raiseOwnCover();
    // Takes the keyboard for this client's own window, as an open menu of another program does.
    bool grabKeyboard();
    void ungrabKeyboard();
    // Asks window to close the way a window manager's close button does.
    void askToClose(xcb_window_t window);

    // What any client may do to another client's window.
    bool isViewable(xcb_window_t window);
    void unmap(xcb_window_t window);
    void destroy(xcb_window_t window);
    void lower(xcb_window_t window);
    void place(xcb_window_t window, QRect at);
    // Gives window an empty shape: still mapped, it shows nothing.
    void shapeAway(xcb_window_t window);
    bool isShaped(xcb_window_t window);
    // Moves window into a window of this client, which hides it with its own.
    void reparentIntoOwn(xcb_window_t window);
    // Clears override-redirect, then unmaps and maps the window, so that a window manager
    // takes it over.
    void handToWindowManager(xcb_window_t window);
    // Ends the connection of the client that made window (as xkill does).
    void killClientOf(xcb_window_t window);
    // Maps an input-only window of this client over the whole screen, on top of every other one.
    void raiseInputOnlyCover();
    // Maps a window of this client that the window manager manages, and raises it.
    void raiseManagedWindow();

private:
    void sync();
    void pump();
    void serve(const xcb_selection_request_event_t *request);
    xcb_atom_t atom(const char *name);
    std::vector<xcb_window_t> viewableChildren();
    xcb_window_t makeWindow(bool mapped, std::uint32_t eventMask, QRect at,
                            bool overrideRedirect = true);

    xcb_connection_t *m_c = nullptr;
    xcb_screen_t *m_screen = nullptr;
    std::uint8_t m_minKeycode = 0;
    int m_perKeycode = 0;
    std::vector<std::uint32_t> m_keysyms;
    xcb_window_t m_own = XCB_NONE;
    xcb_window_t m_clipboardOwner = XCB_NONE;
    xcb_window_t m_cover = XCB_NONE;
    xcb_window_t m_managed = XCB_NONE;
    xcb_window_t m_holder = XCB_NONE;
    xcb_window_t m_inputOnly = XCB_NONE;
    QByteArray m_clipboard;
    int m_served = 0;
    std::vector<std::uint8_t> m_keys;
};

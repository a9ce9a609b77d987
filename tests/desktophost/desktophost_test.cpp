#include "core/registry/registry.h"
#include "hostsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QThread>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcb.h>

// The real velisto-desktop on a private X server with openbox, driven through the real
// libQuillon.so as the main program drives it, and read back from the screen.
namespace
{

const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

// A page as the main program writes it: code page, CR LF, encoded scripts, the body's colour as a
// colour number (red + 256 * green + 65536 * blue).
QByteArray pageWithColour(int colourNumber, const QByteArray &extraBody = {})
{
    return "<html>\r\n\r\n<head>\r\n"
           "<meta http-equiv=\"Content-Type\"content=\"text/html; charset=gb2312\">\r\n"
           "<title>Velisto</title>\r\n"
           "<script language=\"JScript.Encode\" src=\"lumset.js\"></script>"
           "<script language=\"JScript.Encode\" src=\"Files.js\"></script>\r\n"
           "</head>\r\n"
           "<body scroll=\"no\" onload=\"start_change();\" leftMargin=\"0\" topMargin=\"0\" "
           "bgColor=\"" +
           QByteArray::number(colourNumber) + "\">\r\n" + extraBody +
           "</body>\r\n</BODY>\r\n</HTML>\r\n";
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

std::vector<std::uint32_t> property32(xcb_connection_t *c, xcb_window_t w, const char *name,
                                      xcb_atom_t type)
{
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(c, name), type, 0, 1024), nullptr);
    std::vector<std::uint32_t> out;
    if (r && r->format == 32) {
        const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return out;
}

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The host's managed windows, bottom first, from the window manager's stacking list.
std::vector<xcb_window_t> stacking(xcb_connection_t *c)
{
    const auto list = property32(c, rootOf(c), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    return {list.begin(), list.end()};
}

std::vector<xcb_window_t> hostWindows(HostSession &s)
{
    std::vector<xcb_window_t> out;
    const qint64 pid = s.hostPid();
    for (xcb_window_t w : stacking(s.x())) {
        const auto owner = property32(s.x(), w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        if (!owner.empty() && qint64(owner.front()) == pid)
            out.push_back(w);
    }
    return out;
}

QRect frameGeometry(xcb_connection_t *c, xcb_window_t w)
{
    xcb_translate_coordinates_reply_t *t = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, w, rootOf(c), 0, 0), nullptr);
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    QRect r;
    if (t && g)
        r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(t);
    free(g);
    return r;
}

// A window of another client filled with one colour. Override-redirect windows are what the lock
// program maps over every screen; others are managed by openbox.
xcb_window_t makeWindow(xcb_connection_t *c, QRect at, std::uint32_t rgb, bool overrideRedirect,
                        bool fullScreen = false)
{
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {rgb, overrideRedirect ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, rootOf(c), int16_t(at.x()), int16_t(at.y()),
                      uint16_t(at.width()), uint16_t(at.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    if (fullScreen) {
        const xcb_atom_t state = atom(c, "_NET_WM_STATE_FULLSCREEN");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                            32, 1, &state);
    }
    xcb_map_window(c, w);
    xcb_flush(c);
    return w;
}

class DesktopHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_s.ready()) << "Xvfb or openbox did not start";
        m_s.writeSystemFile(QStringLiteral("lumset.js"), "var shade=\"ran\";\r\n");
        m_s.writeSystemFile(QStringLiteral("Files.js"),
                            "function start_change(){console.log(\"start_change \"+shade+\" \"+"
                            "velistoHost.objects);}\r\n");
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const QString &line : m_s.consoleLines())
                std::fprintf(stderr, "console: %s\n", qPrintable(line));
        }
    }

    QString showPage(int colourNumber, const QByteArray &extraBody = {})
    {
        const QString page = m_s.writeSystemFile(QStringLiteral("wallpaper2.htm"),
                                                 pageWithColour(colourNumber, extraBody));
        m_s.activeDeskTop(page);
        return page;
    }

    HostSession m_s;
};

// The main program's road: the page is written, ActiveDeskTop is called, no host runs yet. The
// library starts the host, the encoded scripts run, the body's colour number fills the screen.
TEST_F(DesktopHostTest, ApplyChangesStartsTheHostAndThePageFillsTheScreen)
{
    ASSERT_EQ(m_s.hostPid(), 0);
    showPage(256 * 255); // green
    ASSERT_TRUE(m_s.waitForHost(true)) << "ActiveDeskTop did not start the host";
    EXPECT_TRUE(m_s.waitForColour(QPoint(5, 5), Green));
    EXPECT_TRUE(m_s.waitForColour(QPoint(634, 474), Green));
    EXPECT_TRUE(m_s.waitForConsole(QStringLiteral("start_change ran")));
    EXPECT_TRUE(m_s.consoleErrors().isEmpty());
}

// Another page while the host runs: it shows at once. An empty wallpaper hides the host within
// a second, and the desktop's own background is seen again.
TEST_F(DesktopHostTest, NewPageReplacesTheOldAndAnEmptyWallpaperHidesWithinASecond)
{
    ASSERT_TRUE(m_s.startHost());
    const QColor before = m_s.colourAt(QPoint(320, 240));
    showPage(255); // red
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Red));
    showPage(65536 * 255); // blue
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), Blue, 5000));

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(m_s.activeDeskTop(QString()), 1);
    ASSERT_TRUE(m_s.waitForColour(QPoint(320, 240), before, 5000));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(hostWindows(m_s).empty());
}

} // namespace

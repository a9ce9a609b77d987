#include "tests/support/childprocess.h"
#include "tests/support/xvfbdisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace
{

// Openbox is running once it names its check window on the root window.
bool windowManagerRuns(xcb_connection_t *x)
{
    const char *name = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_get_property_reply_t *property = xcb_get_property_reply(
        x, xcb_get_property(x, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool found = property && xcb_get_property_value_length(property) >= 4;
    std::free(property);
    std::free(atom);
    return found;
}

} // namespace

// For tests of the main window as a user meets it: a private X server of the run's own with
// openbox placing, stacking and activating the windows, and the real pointer. Listing the tests
// needs no display.
int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<XvfbDisplay> display;
    QProcess openbox;
    if (!listing) {
        display = std::make_unique<XvfbDisplay>(QSize(1280, 1024));
        if (display->name().isEmpty()) {
            std::fprintf(stderr, "could not start a private X server\n");
            return 1;
        }
        qputenv("DISPLAY", display->name());
        qputenv("QT_QPA_PLATFORM", "xcb");
        openbox.setProgram(QStringLiteral("openbox"));
        openbox.setArguments({QStringLiteral("--sm-disable")});
        openbox.setStandardOutputFile(QProcess::nullDevice());
        openbox.setStandardErrorFile(QProcess::nullDevice());
        ChildProcess::endWithThisProcess(openbox);
        openbox.start();
        xcb_connection_t *x = xcb_connect(display->name().constData(), nullptr);
        QElapsedTimer waited;
        waited.start();
        while (!windowManagerRuns(x) && waited.elapsed() < 30000)
            QThread::msleep(50);
        const bool running = windowManagerRuns(x);
        xcb_disconnect(x);
        if (!running) {
            std::fprintf(stderr, "openbox did not start\n");
            return 1;
        }
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The web engine shares GL contexts with the widgets; this must be said before the app exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int rc = 0;
    {
        QApplication app(argc, argv);
        testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (openbox.state() != QProcess::NotRunning) {
        openbox.terminate();
        if (!openbox.waitForFinished(10000))
            openbox.kill();
        openbox.waitForFinished(10000);
    }
    return rc;
}

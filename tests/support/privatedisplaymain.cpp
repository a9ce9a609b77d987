#include "tests/support/xvfbdisplay.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

// For tests that move the real pointer, activate windows or read the screen back: each run gets
// a display of its own, so they meet no other test's windows; listing the tests needs none.
int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
    std::unique_ptr<XvfbDisplay> display;
    if (!listing) {
        display = std::make_unique<XvfbDisplay>(QSize(1280, 1024));
        if (display->name().isEmpty()) {
            std::fprintf(stderr, "could not start a private X server\n");
            return 1;
        }
        qputenv("DISPLAY", display->name());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

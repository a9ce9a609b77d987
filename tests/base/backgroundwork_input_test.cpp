// The background work helper on a real X server: a click made while the caller waits reaches the
// window only once the result is there.
#include "core/base/backgroundwork.h"
#include "tests/support/eventcounter.h"
#include "tests/support/pointer.h"
#include "tests/support/waitfor.h"

#include <QWidget>
#include <QWindow>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

TEST(BackgroundWork, HoldsBackTheUsersClicksUntilTheResultIsThere)
{
    QWidget window;
    window.setGeometry(100, 100, 200, 120);
    window.show();
    ASSERT_TRUE(
        waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    ASSERT_TRUE(Pointer::moveTo(window.mapToGlobal(QPoint(100, 60))));
    EventCounter presses(&window, QEvent::MouseButtonPress);

    const bool clicked = BackgroundWork<bool>::run([] {
        const bool done = Pointer::click();
        // Long enough for the click to reach the program; a caller that took input would have
        // handled it by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return done;
    });
    ASSERT_TRUE(clicked);
    EXPECT_EQ(presses.count(), 0);
    // Held back, not lost.
    EXPECT_TRUE(waitFor([&] { return presses.count() == 1; }));
}

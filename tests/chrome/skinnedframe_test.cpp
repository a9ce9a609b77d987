/*
 * Exercises SkinnedFrame on the test display: the window shape with its cut corners and key
 * colour, resizing through the eight grips, moving and maximising from the title, the fixed
 * variant, the active and inactive look, title button placement and signals, and layout at tiny
 * and huge sizes. Checks read the frame's own state where it has an accessor, and otherwise sample
 * screen pixels or the window mask. Real pointer input comes from Pointer, and every check that
 * depends on the event loop waits with waitFor.
 */
#include "tests/support/eventcounter.h"
#include "handlename.h"
#include "tests/support/pointer.h"
#include "tests/support/waitfor.h"

#include "chrome/framegrip.h"
#include "chrome/frameshape.h"
#include "chrome/skinimages.h"
#include "chrome/skinnedframe.h"
#include "chrome/titlebutton.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// A window in a skinned frame, shown at a known place on the test's own display.
struct FramedWindow {
    // fixed is applied through setFixedSingle before the window is shown. The frame is a child of
    // window, which owns it.
    explicit FramedWindow(const QRect &geometry, bool fixed = false)
    {
        frame = new SkinnedFrame(&window);
        frame->setFixedSingle(fixed);
        frame->setCentralWidget(new QWidget);
        window.setGeometry(geometry);
        window.show();
    }

    bool ready()
    {
        return waitFor(
            [this] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    }

    // Maps a point in window coordinates to the screen coordinates that Pointer and screenPixel
    // use.
    QPoint global(QPoint local) const { return window.mapToGlobal(local); }

    QWidget window;
    SkinnedFrame *frame;
};

// Grabs one pixel of the whole screen (window id 0) at a screen point.
QRgb screenPixel(QPoint global)
{
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, global.x(), global.y(), 1, 1)
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    // Returns 0 when the grab fails, and otherwise the pixel forced opaque. Since 0 has no alpha,
    // a failed grab never matches an opaque colour.
    return shot.isNull() ? 0 : shot.pixel(0, 0) | 0xff000000;
}

// Forces the expected colour opaque too, then polls, because repaints reach the screen after the
// state change that causes them.
bool showsOnScreen(QPoint global, QRgb colour)
{
    return waitFor([&] { return screenPixel(global) == (colour | 0xff000000); });
}

const FrameHandle allHandles[] = {
    FrameHandle::Left,    FrameHandle::Right,    FrameHandle::Top,        FrameHandle::Bottom,
    FrameHandle::TopLeft, FrameHandle::TopRight, FrameHandle::BottomLeft, FrameHandle::BottomRight};

// Gives the sizing cursor each handle shows while the window can be resized. TopLeft and
// BottomRight fall to the default, the falling diagonal.
Qt::CursorShape sizingCursor(FrameHandle handle)
{
    switch (handle) {
    case FrameHandle::Left:
    case FrameHandle::Right:
        return Qt::SizeHorCursor;
    case FrameHandle::Top:
    case FrameHandle::Bottom:
        return Qt::SizeVerCursor;
    case FrameHandle::TopRight:
    case FrameHandle::BottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::SizeFDiagCursor;
    }
}

// An inch is 1440 twips, so at 96 logical DPI one pixel is 15 twips. Then pixels(405) is 27,
// pixels(750) is 50 and pixels(1095) is 73, rounded to nearest.
int pixels(int twips)
{
    const double perPixel = 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInch();
    return int(std::nearbyint(twips / perPixel));
}

TEST(SkinnedFrame, NormalWindowHasRoundedTopCornersMaximisedNone)
{
    FramedWindow w(QRect(100, 100, 300, 200));
    ASSERT_TRUE(w.ready());
    const QImage title = SkinImages::image(QStringLiteral("frame-active-title"));
    const QImage titleMax = SkinImages::image(QStringLiteral("frame-active-titlemax"));

    // The title is drawn right beside the corners, and what was the key colour is cut away.
    EXPECT_TRUE(showsOnScreen(QPoint(105, 100), title.pixel(5, 0)));
    // The title picture is 66 px wide, so its column 60 is six in from its right end. It shows at
    // x 394, six in from the window's right edge at 399, so the title's right end is drawn flush
    // with that edge.
    EXPECT_TRUE(showsOnScreen(QPoint(394, 100), title.pixel(60, 0)));
    // Points inside the cut corners must show something other than the key colour.
    for (const QPoint corner : {QPoint(100, 100), QPoint(399, 100), QPoint(100, 104)})
        EXPECT_NE(screenPixel(corner), FrameShape::keyColour);
    // Row 0 is cut through x 4 and column 0 through y 4, the same five pixels the title pictures
    // carry in key colour, so (5, 0) and (0, 5) are the first ones kept. The bottom-right corner
    // stays square.
    const QRegion shape = w.window.mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(299, 0)));
    EXPECT_FALSE(shape.contains(QPoint(0, 4)));
    EXPECT_TRUE(shape.contains(QPoint(0, 5)));
    EXPECT_TRUE(shape.contains(QPoint(5, 0)));
    EXPECT_TRUE(shape.contains(QPoint(299, 199)));
    for (FrameHandle handle : allHandles)
        EXPECT_EQ(w.frame->grip(handle)->cursor().shape(), sizingCursor(handle))
            << handleName(handle);

    w.window.setWindowState(Qt::WindowMaximized);
    // Maximised, the mask becomes the whole rectangle, with no corners cut.
    ASSERT_TRUE(waitFor([&] { return w.window.mask() == QRegion(w.window.rect()); }));
    EXPECT_TRUE(showsOnScreen(QPoint(100, 100), titleMax.pixel(0, 0)));
    // The grips still exist while maximised, but they show the plain arrow.
    for (FrameHandle handle : allHandles)
        EXPECT_EQ(w.frame->grip(handle)->cursor().shape(), Qt::ArrowCursor) << handleName(handle);
    EXPECT_EQ(w.frame->maximizeValue(), TitleButton::Restore);
    // The maximise button turns into restore, and its tooltip changes with it.
    EXPECT_EQ(w.frame->maximizeButton()->toolTip(), QStringLiteral("还原"));

    // Back to normal: the corners are cut again, the sizing cursors return and the button shows
    // maximise once more.
    w.window.setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(waitFor([&] { return !w.window.mask().contains(QPoint(0, 0)); }));
    EXPECT_NE(screenPixel(QPoint(100, 100)), FrameShape::keyColour);
    for (FrameHandle handle : allHandles)
        EXPECT_EQ(w.frame->grip(handle)->cursor().shape(), sizingCursor(handle))
            << handleName(handle);
    EXPECT_EQ(w.frame->maximizeValue(), TitleButton::Maximize);
    EXPECT_EQ(w.frame->maximizeButton()->toolTip(), QStringLiteral("最大化"));
}

// One parameter row, whose expected geometry follows from the handle. Example: BottomLeft moves
// the left edge 10 left, to x 190 with width 410, and the bottom edge 10 down, to height 310.
struct Drag {
    FrameHandle handle;
    QPoint at;     // where the handle is taken, on a 400 x 300 window
    QRect becomes; // from (200, 200, 400, 300) after a drag 10 left and 10 down
};

void PrintTo(const Drag &d, std::ostream *out)
{
    *out << handleName(d.handle);
}

class HandleDrag : public testing::TestWithParam<Drag>
{
};

TEST_P(HandleDrag, ChangesTheGeometryOnceAtRelease)
{
    const Drag d = GetParam();
    FramedWindow w(QRect(200, 200, 400, 300));
    ASSERT_TRUE(w.ready());
    // Counting starts before the drag. At most one Move and one Resize event show that the
    // geometry is applied once, at release, not at each of the drag's four steps.
    EventCounter moves(&w.window, QEvent::Move), resizes(&w.window, QEvent::Resize);
    const QPoint from = w.global(d.at);
    ASSERT_TRUE(Pointer::drag(from, from + QPoint(-10, 10)));
    EXPECT_TRUE(waitFor([&] { return w.window.geometry() == d.becomes; }))
        << w.window.geometry().x() << "," << w.window.geometry().y() << " "
        << w.window.geometry().width() << "x" << w.window.geometry().height();
    EXPECT_LE(moves.count(), 1);
    EXPECT_LE(resizes.count(), 1);
    // The frame fills the whole window at its new size.
    EXPECT_EQ(w.frame->size(), d.becomes.size());
}

// For Top at (200, 1), the top edge goes 10 down, giving y 210 and height 290. For Right and
// TopRight, the right edge goes 10 left, giving width 390.
INSTANTIATE_TEST_SUITE_P(
    EveryHandle, HandleDrag,
    testing::Values(Drag{FrameHandle::BottomLeft, {2, 297}, {190, 200, 410, 310}},
                    Drag{FrameHandle::Left, {2, 150}, {190, 200, 410, 300}},
                    Drag{FrameHandle::Right, {397, 150}, {200, 200, 390, 300}},
                    Drag{FrameHandle::Top, {200, 1}, {200, 210, 400, 290}},
                    Drag{FrameHandle::Bottom, {200, 298}, {200, 200, 400, 310}},
                    Drag{FrameHandle::TopLeft, {2, 2}, {190, 210, 410, 290}},
                    Drag{FrameHandle::TopRight, {397, 2}, {200, 210, 390, 290}},
                    Drag{FrameHandle::BottomRight, {397, 297}, {200, 200, 390, 310}}),
    [](const testing::TestParamInfo<Drag> &info) { return handleName(info.param.handle); });

TEST(SkinnedFrame, TitleDragMovesTheWindowAndDoubleClickMaximisesAndRestores)
{
    FramedWindow w(QRect(200, 200, 400, 300));
    ASSERT_TRUE(w.ready());
    // A point on the title bar at y 15, inside the 29 px title height.
    const QPoint from = w.global(QPoint(150, 15));
    ASSERT_TRUE(Pointer::drag(from, from + QPoint(40, 25)));
    // The drag's (40, 25) moves (200, 200) to (240, 225) and leaves the size untouched.
    EXPECT_TRUE(waitFor([&] { return w.window.pos() == QPoint(240, 225); }));
    EXPECT_EQ(w.window.size(), QSize(400, 300));

    ASSERT_TRUE(Pointer::moveTo(w.global(QPoint(150, 15))));
    // A double-click on the title maximises the window, and the maximise button's value turns to
    // Restore.
    ASSERT_TRUE(Pointer::doubleClick());
    EXPECT_TRUE(waitFor([&] { return bool(w.window.windowState() & Qt::WindowMaximized); }));
    EXPECT_EQ(w.frame->maximizeValue(), TitleButton::Restore);

    ASSERT_TRUE(Pointer::moveTo(w.global(QPoint(180, 15))));
    ASSERT_TRUE(Pointer::doubleClick());
    EXPECT_TRUE(waitFor([&] { return w.window.windowState() == Qt::WindowNoState; }));
    EXPECT_EQ(w.frame->maximizeValue(), TitleButton::Maximize);
}

TEST(SkinnedFrame, FixedFrameRefusesResizingAndMaximising)
{
    const QRect geometry(200, 200, 400, 300);
    FramedWindow w(geometry, true);
    ASSERT_TRUE(w.ready());
    // A fixed frame shows the arrow on every grip, just as a maximised one does.
    for (FrameHandle handle : allHandles)
        EXPECT_EQ(w.frame->grip(handle)->cursor().shape(), Qt::ArrowCursor) << handleName(handle);
    EXPECT_FALSE(w.frame->maximizeButton()->isEnabled());
    // Face 3 is a title button's disabled face.
    EXPECT_EQ(w.frame->maximizeButton()->face(), 3);

    // Waiting for the grip's release makes sure the whole drag was handled before checking that
    // the geometry is unchanged.
    EventCounter released(w.frame->grip(FrameHandle::BottomRight), QEvent::MouseButtonRelease);
    const QPoint corner = w.global(QPoint(397, 297));
    ASSERT_TRUE(Pointer::drag(corner, corner + QPoint(30, 30)));
    ASSERT_TRUE(waitFor([&] { return released.count() == 1; }));
    EXPECT_EQ(w.window.geometry(), geometry);

    // The double-click on the title reaches the frame itself. Counting it makes the state check
    // run only after it was handled.
    EventCounter doubleClicked(w.frame, QEvent::MouseButtonDblClick);
    ASSERT_TRUE(Pointer::moveTo(w.global(QPoint(150, 15))));
    ASSERT_TRUE(Pointer::doubleClick());
    ASSERT_TRUE(waitFor([&] { return doubleClicked.count() == 1; }));
    EXPECT_EQ(w.window.windowState(), Qt::WindowNoState);
    // Calling toggleMaximize directly is refused too, not only the mouse route.
    w.frame->toggleMaximize();
    EXPECT_EQ(w.window.windowState(), Qt::WindowNoState);

    // Moving still works.
    const QPoint title = w.global(QPoint(150, 15));
    ASSERT_TRUE(Pointer::drag(title, title + QPoint(-20, 10)));
    // (200, 200) moved by (-20, 10) gives (180, 210).
    EXPECT_TRUE(waitFor([&] { return w.window.pos() == QPoint(180, 210); }));
}

TEST(SkinnedFrame, LookFollowsTheActiveWindow)
{
    FramedWindow a(QRect(100, 100, 300, 200)), b(QRect(500, 100, 300, 200));
    ASSERT_TRUE(a.ready() && b.ready());
    const QImage active = SkinImages::image(QStringLiteral("frame-active-title"));
    const QImage inactive = SkinImages::image(QStringLiteral("frame-inactive-title"));
    // Guards the pixel checks below, which could not tell the two looks apart if the pictures
    // matched at (30, 15).
    ASSERT_NE(active.pixel(30, 15), inactive.pixel(30, 15));
    EXPECT_TRUE(a.frame->isActiveLook()); // a new frame starts active

    // With no window manager, nothing activates these windows on its own. Activating a first makes
    // the later activation of b a real move away from a.
    a.window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return a.window.isActiveWindow(); }));
    b.window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return b.window.isActiveWindow(); }));
    EXPECT_TRUE(waitFor([&] { return !a.frame->isActiveLook(); }));
    EXPECT_TRUE(b.frame->isActiveLook());
    EXPECT_TRUE(showsOnScreen(a.global(QPoint(150, 15)), inactive.pixel(30, 15)));
    EXPECT_TRUE(showsOnScreen(b.global(QPoint(150, 15)), active.pixel(30, 15)));
    // An inactive frame shows its close button faded.
    EXPECT_TRUE(a.frame->closeButton()->isFaded());

    // Reactivating a swaps both looks back and unfades a's close button.
    a.window.activateWindow();
    EXPECT_TRUE(waitFor([&] { return a.frame->isActiveLook() && !b.frame->isActiveLook(); }));
    EXPECT_TRUE(showsOnScreen(a.global(QPoint(150, 15)), active.pixel(30, 15)));
    EXPECT_FALSE(a.frame->closeButton()->isFaded());
}

TEST(SkinnedFrame, TitleButtonsStandAtTheirDistancesFromTheRightEdgeAndReportClicks)
{
    FramedWindow w(QRect(100, 100, 500, 300));
    ASSERT_TRUE(w.ready());
    // Each title button sits a fixed distance in twips from the right edge, at y 4. At 96 DPI on
    // this 500 px window, that is x 473, 450 and 427.
    EXPECT_EQ(w.frame->closeButton()->pos(), QPoint(500 - pixels(405), 4));
    EXPECT_EQ(w.frame->maximizeButton()->pos(), QPoint(500 - pixels(750), 4));
    EXPECT_EQ(w.frame->minimizeButton()->pos(), QPoint(500 - pixels(1095), 4));

    int closes = 0, maximizes = 0, minimizes = 0;
    QObject::connect(w.frame, &SkinnedFrame::closeClicked, [&] { ++closes; });
    QObject::connect(w.frame, &SkinnedFrame::maximizeClicked, [&] { ++maximizes; });
    QObject::connect(w.frame, &SkinnedFrame::minimizeClicked, [&] { ++minimizes; });
    // Each button is hit 10 px in from its top-left corner.
    const auto centre = [&](QWidget *button) { return button->mapToGlobal(QPoint(10, 10)); };
    ASSERT_TRUE(Pointer::moveTo(centre(w.frame->minimizeButton())) && Pointer::click());
    ASSERT_TRUE(Pointer::moveTo(centre(w.frame->maximizeButton())) && Pointer::click());
    // A double click on the close button closes once.
    EventCounter doubleClicks(w.frame->closeButton(), QEvent::MouseButtonDblClick);
    ASSERT_TRUE(Pointer::moveTo(centre(w.frame->closeButton())) && Pointer::doubleClick());
    ASSERT_TRUE(waitFor([&] { return doubleClicks.count() == 1 && closes > 0; }));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(maximizes, 1);
    EXPECT_EQ(minimizes, 1);

    // Only the close button stays visible. The other two remain reachable through their accessors
    // but are hidden.
    w.frame->setTitleButtons(SkinnedFrame::CloseButton);
    EXPECT_TRUE(w.frame->closeButton()->isVisible());
    EXPECT_FALSE(w.frame->maximizeButton()->isVisible());
    EXPECT_FALSE(w.frame->minimizeButton()->isVisible());
}

TEST(SkinnedFrame, TinyWindowsSkipWhatDoesNotFitAndComeBackWhole)
{
    FramedWindow w(QRect(100, 100, 300, 200));
    ASSERT_TRUE(w.ready());
    // At each of these sizes, the mask must stay inside the window rectangle and no child may have
    // a negative width or height.
    for (const QSize size : {QSize(1, 1), QSize(8, 8), QSize(20, 40), QSize(9, 34)}) {
        w.window.resize(size);
        ASSERT_TRUE(waitFor([&] { return w.frame->size() == size; })) << size.width();
        EXPECT_TRUE(w.window.mask().subtracted(QRegion(w.window.rect())).isEmpty());
        for (const QWidget *child : w.frame->findChildren<QWidget *>())
            EXPECT_TRUE(child->width() >= 0 && child->height() >= 0);
    }
    // Back at 300 x 200 the layout must be whole again. The 5 px side and bottom borders and the
    // 29 px title leave the central widget 290 x 166 (300 - 10 and 200 - 29 - 5).
    w.window.resize(300, 200);
    ASSERT_TRUE(waitFor([&] { return w.frame->size() == QSize(300, 200); }));
    EXPECT_EQ(w.frame->centralWidget()->geometry(), QRect(5, 29, 290, 166));
    // The corner grip is 9 x 9, at y 191 = 200 - 9. The right grip is the 5 px border beside the
    // central widget.
    EXPECT_EQ(w.frame->grip(FrameHandle::BottomLeft)->geometry(), QRect(0, 191, 9, 9));
    EXPECT_EQ(w.frame->grip(FrameHandle::Right)->geometry(), QRect(295, 29, 5, 166));
    EXPECT_EQ(w.frame->closeButton()->x(), 300 - pixels(405));
    // The top-right corner is cut again, while the middle of the top row is kept.
    EXPECT_FALSE(w.window.mask().contains(QPoint(299, 0)));
    EXPECT_TRUE(w.window.mask().contains(QPoint(150, 0)));
}

TEST(SkinnedFrame, HugeWindowIsLaidOutAndShaped)
{
    QWidget window;
    // Keeps the window off the X display while its widgets are laid out at 30000 x 20000, far
    // beyond the 1280 x 1024 screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto *frame = new SkinnedFrame(&window);
    frame->setCentralWidget(new QWidget);
    window.resize(30000, 20000);
    window.show();
    ASSERT_TRUE(waitFor([&] { return frame->size() == QSize(30000, 20000); }));
    // The same borders hold at this size: 30000 - 10 and 20000 - 34.
    EXPECT_EQ(frame->centralWidget()->geometry(), QRect(5, 29, 29990, 19966));
    EXPECT_FALSE(window.mask().contains(QPoint(29999, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(15000, 0)));
    // Only the top corners are cut, so the far bottom-right pixel stays in the mask.
    EXPECT_TRUE(window.mask().contains(QPoint(29999, 19999)));
}

TEST(SkinnedFrame, CaptionIsTheWindowTitle)
{
    QWidget untitled;
    // A frame under a window with no title reports this fixed caption.
    const auto *first = new SkinnedFrame(&untitled);
    EXPECT_EQ(first->caption(), QStringLiteral("xp_canvas1"));
    QWidget titled;
    titled.setWindowTitle(QStringLiteral("搜索"));
    auto *second = new SkinnedFrame(&titled);
    EXPECT_EQ(second->caption(), QStringLiteral("搜索"));
    // setCaption writes through to the parent window's title.
    second->setCaption(QStringLiteral("Velistov4.0"));
    EXPECT_EQ(titled.windowTitle(), QStringLiteral("Velistov4.0"));
    // Making the frame also turns its parent into a frameless window of type Tool. Comparing under
    // the type mask checks that Tool is the whole window type.
    EXPECT_TRUE(titled.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(titled.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
}

} // namespace

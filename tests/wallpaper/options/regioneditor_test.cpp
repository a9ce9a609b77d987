/*
 * Tests the region editor widget by driving it with synthetic mouse presses, moves and releases.
 * After each drag it checks the region in twips, the slide area that region scales to on a 1024 x
 * 768 screen, the regionChanged and barMoved signals, and the painted pixels. The fixture sizes
 * the widget to 2535 x 1901 twips, the same picture size PageFixture stores. It records every
 * signal into lists, so each test starts from the default design region with no signals seen. Bar
 * drags move one edge, box drags move the whole region, and refused drags leave both the region
 * and the signal lists untouched.
 */
#include "mouse.h"

#include "core/base/twips.h"
#include "wallpaper/regioneditor.h"

#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <ostream>

namespace
{

using Bar = ActiveRegion::Bar;

// At 15 twips a pixel the design region 720, 600, 855 x 495 covers the pixels 48..104 across and
// 40..72 down; its bars lie on rows 40-41 and 73-74 and on columns 48-49 and 105-106.
class RegionEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every pixel coordinate in these tests divides twips by 15. At another scale the bars
        // would land elsewhere and the tests would fail for the wrong reason.
        ASSERT_EQ(Twips::perPixel(), 15.0) << "the pixel positions below assume 96 DPI";
        editor.resize(Twips::toPixels(2535), Twips::toPixels(1901));
        editor.show();
        // Both connections append in emission order, so a test can check that a drag produced
        // exactly one signal or none.
        QObject::connect(&editor, &RegionEditor::regionChanged,
                         [this](const QRectF &r) { changes << r; });
        QObject::connect(&editor, &RegionEditor::barMoved, [this](Bar b) { bars << b; });
    }

    // Grabs the widget anew on each call, so the colour reflects the latest paint after any mouse
    // event.
    QRgb pixel(QPoint p) { return editor.grab().toImage().pixel(p); }

    RegionEditor editor;
    QList<QRectF> changes;
    QList<Bar> bars;
};

// One row of the parameterised drag test: where the press lands, how far the pointer then travels
// in pixels, and what must follow.
struct Drag {
    const char *what;
    QPoint from;
    QPoint by;
    QRectF region;            // twips, after the drag
    QRectF area;              // what the slideshow gets on a 1024 x 768 screen
    std::optional<Bar> moved; // the bar reported
};

// Lets gtest show the case's description, instead of raw bytes, when a case fails.
void PrintTo(const Drag &v, std::ostream *os)
{
    *os << v.what;
}

const QRectF design(720, 600, 855, 495);
// The design region scaled by 1024 / 2535 across and 768 / 1901 down, e.g. 720 * 1024 / 2535 =
// 290.8402 and 600 * 768 / 1901 = 242.3987.
const QRectF designArea(290.8402, 242.3987, 345.3728, 199.9790);

class RegionDrags : public RegionEditorTest, public testing::WithParamInterface<Drag>
{
};

TEST_P(RegionDrags, MoveTheRegionAsTheMouseSays)
{
    const Drag &d = GetParam();
    Mouse::drag(&editor, d.from, d.by);

    EXPECT_EQ(editor.region(), d.region);
    const QRectF area = editor.activeRegion().slideArea(QSizeF(1024, 768));
    EXPECT_NEAR(area.left(), d.area.left(), 1e-3);
    EXPECT_NEAR(area.top(), d.area.top(), 1e-3);
    EXPECT_NEAR(area.width(), d.area.width(), 1e-3);
    EXPECT_NEAR(area.height(), d.area.height(), 1e-3);
    // A drag that is refused or ends where it began emits no regionChanged; any other drag emits
    // exactly one, carrying the new region.
    EXPECT_EQ(changes, d.region == design ? QList<QRectF>{} : QList<QRectF>{d.region});
    // Only bar drags report a bar; box drags and presses beside the region report none.
    EXPECT_EQ(bars, d.moved ? QList<Bar>{*d.moved} : QList<Bar>{});
    // The dotted outline exists only while a box drag is in progress, so it must be gone after the
    // release.
    EXPECT_FALSE(editor.dragOutline());
}

// Case names are the row indexes, and PrintTo shows the description. In the first row, 20 pixels
// left is 300 twips, so the left edge goes from 720 to 420 and the width from 855 to 1155, while
// the 7-pixel vertical movement is ignored for a side bar. The bottom bar may be dragged down to a
// height of zero. Dragging the left bar 70 pixels (1050 twips) to 1770, past the right edge at
// 1575, is refused.
INSTANTIATE_TEST_SUITE_P(
    RegionEditor, RegionDrags,
    testing::Values(
        Drag{"left bar 20 px left: wider by 300 twips, right edge stays",
             {48, 56},
             {-20, 7},
             QRectF(420, 600, 1155, 495),
             QRectF(169.6568, 242.3987, 466.5562, 199.9790),
             Bar::Left},
        Drag{"right bar",
             {106, 56},
             {10, -5},
             QRectF(720, 600, 1005, 495),
             QRectF(290.8402, 242.3987, 405.9645, 199.9790),
             Bar::Right},
        Drag{"top bar: bottom edge stays",
             {76, 41},
             {13, -10},
             QRectF(720, 450, 855, 645),
             QRectF(290.8402, 181.7991, 345.3728, 260.5786),
             Bar::Top},
        Drag{"bottom bar: only the height",
             {76, 74},
             {0, 12},
             QRectF(720, 600, 855, 675),
             QRectF(290.8402, 242.3987, 345.3728, 272.6986),
             Bar::Bottom},
        Drag{"bottom bar taken two pixels below it",
             {76, 77},
             {0, 12},
             QRectF(720, 600, 855, 675),
             QRectF(290.8402, 242.3987, 345.3728, 272.6986),
             Bar::Bottom},
        Drag{"bottom bar onto the top bar",
             {76, 74},
             {0, -33},
             QRectF(720, 600, 855, 0),
             QRectF(290.8402, 242.3987, 345.3728, 0),
             Bar::Bottom},
        Drag{"left bar past the right bar: refused",
             {48, 56},
             {70, 0},
             design,
             designArea,
             std::nullopt},
        Drag{"top bar past the bottom bar: refused",
             {76, 41},
             {0, 40},
             design,
             designArea,
             std::nullopt},
        Drag{"left bar far off the picture",
             {48, 56},
             {-200, 0},
             QRectF(-2280, 600, 3855, 495),
             QRectF(-920.9941, 242.3987, 1557.2071, 199.9790),
             Bar::Left},
        Drag{"box",
             {76, 56},
             {20, 10},
             QRectF(1020, 750, 855, 495),
             QRectF(412.0237, 302.9984, 345.3728, 199.9790),
             std::nullopt},
        Drag{"box far off the picture",
             {76, 56},
             {-300, -300},
             QRectF(-3780, -3900, 855, 495),
             QRectF(-1526.9112, -1575.5918, 345.3728, 199.9790),
             std::nullopt},
        Drag{"box pressed and released", {76, 56}, {0, 0}, design, designArea, std::nullopt},
        Drag{"beside the region", {10, 110}, {30, -30}, design, designArea, std::nullopt}),
    [](const testing::TestParamInfo<Drag> &info) { return std::to_string(info.index); });

TEST_F(RegionEditorTest, BoxDragShowsTheDottedOutlineWhereTheBoxWillGo)
{
    // Pressing inside the box, away from every bar, starts a box drag.
    Mouse::press(&editor, {76, 56});
    EXPECT_TRUE(editor.isDraggingBox());
    Mouse::move(&editor, {86, 61});
    ASSERT_TRUE(editor.dragOutline());
    // Moving 10 pixels right and 5 down is 150 and 75 twips, so the outline sits at 870, 675 with
    // the size unchanged.
    EXPECT_EQ(*editor.dragOutline(), QRectF(870, 675, 855, 495));
    EXPECT_EQ(editor.region(), design) << "the box stays until the release";

    // The outline's top edge, rows 45-46 from column 58: red, but dotted.
    const QImage shown = editor.grab().toImage();
    int red = 0;
    // Counts the columns 60 to 111 where either outline row is red. A solid line would reach all
    // 52, so the two bounds require both red and gaps.
    for (int x = 60; x < 112; ++x)
        red += shown.pixel(x, 45) == qRgb(255, 0, 0) || shown.pixel(x, 46) == qRgb(255, 0, 0);
    EXPECT_GT(red, 10);
    EXPECT_LT(red, 52);

    Mouse::release(&editor, {86, 61});
    EXPECT_FALSE(editor.isDraggingBox());
    EXPECT_FALSE(editor.dragOutline());
    EXPECT_EQ(editor.region(), QRectF(870, 675, 855, 495));
    // 870 / 15 = 58 and 675 / 15 = 45, so the top bar now begins at this pixel.
    EXPECT_EQ(pixel({58, 45}), qRgb(255, 0, 0)) << "the top bar followed the box";
    EXPECT_EQ(pixel({76, 60}), qRgb(0xE0, 0xE0, 0xE0));
}

TEST_F(RegionEditorTest, PaintsTheDesktopTheBoxAndTheFourBars)
{
    EXPECT_EQ(pixel({76, 40}), qRgb(255, 0, 0));  // top
    EXPECT_EQ(pixel({76, 73}), qRgb(255, 0, 0));  // bottom
    EXPECT_EQ(pixel({48, 56}), qRgb(255, 0, 0));  // left
    EXPECT_EQ(pixel({105, 56}), qRgb(255, 0, 0)); // right
    EXPECT_EQ(pixel({76, 56}), qRgb(0xE0, 0xE0, 0xE0));
    // A point outside the region shows the desktop, which is neither white nor the box grey before
    // any picture is set.
    const QRgb desk = pixel({150, 20});
    EXPECT_NE(desk, qRgb(255, 255, 255));
    EXPECT_NE(desk, qRgb(0xE0, 0xE0, 0xE0));

    QImage wallpaper(64, 48, QImage::Format_RGB32);
    wallpaper.fill(qRgb(200, 0, 200));
    // A 64 x 48 picture that also colours points far beyond its own size shows it is scaled over
    // the whole widget.
    editor.setDesktopPicture(wallpaper);
    EXPECT_EQ(pixel({150, 20}), qRgb(200, 0, 200));
    EXPECT_EQ(pixel({150, 120}), qRgb(200, 0, 200)) << "stretched over the whole picture";
}

TEST_F(RegionEditorTest, DraggedBarFollowsThePointerAndGoesBackWhenRefused)
{
    Mouse::press(&editor, {48, 56});
    // While the press is held, the bar is painted under the pointer but the region does not change
    // yet.
    Mouse::move(&editor, {28, 56});
    EXPECT_EQ(pixel({28, 56}), qRgb(255, 0, 0));
    EXPECT_EQ(editor.region(), design);

    // Column 120 lies past the right bar at 105, so the release is refused and the bar is painted
    // back at 48.
    Mouse::move(&editor, {120, 56});
    Mouse::release(&editor, {120, 56});
    EXPECT_EQ(editor.region(), design);
    EXPECT_EQ(pixel({48, 56}), qRgb(255, 0, 0));
    EXPECT_NE(pixel({120, 56}), qRgb(255, 0, 0));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(RegionEditorTest, StoredRegionPlacesBoxAndBarsWithoutASignal)
{
    // A region of 1500 x 1200 twips puts the right bar at column 100 and the bottom bar at row 80.
    editor.setRegion(QRectF(0, 0, 1500, 1200));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(pixel({50, 1}), qRgb(255, 0, 0));   // top bar at 0
    EXPECT_EQ(pixel({50, 80}), qRgb(255, 0, 0));  // bottom bar at 1200
    EXPECT_EQ(pixel({100, 40}), qRgb(255, 0, 0)); // right bar at 1500

    // A region stored far off the picture, or absurdly large, is kept and painted without harm.
    editor.setRegion(QRectF(-1e9, 3e8, 1e12, 5));
    EXPECT_EQ(editor.region(), QRectF(-1e9, 3e8, 1e12, 5));
    EXPECT_NE(pixel({76, 56}), qRgb(255, 0, 0));
    EXPECT_NE(pixel({76, 56}), qRgb(0xE0, 0xE0, 0xE0));
    // The press lands nowhere near this region, so the drag changes nothing.
    Mouse::drag(&editor, {76, 56}, {5, 5});
    EXPECT_EQ(editor.region(), QRectF(-1e9, 3e8, 1e12, 5));
}

} // namespace

/*
 * Tests the progress pieces. ProgressScale turns a clamped value into a bar width in window units.
 * ProgressMeter turns the column just finished into a whole percentage and sends each step to a
 * ProgressSink once. effects::apply reports whole steps for pictures 1 and 101 columns wide.
 */
#include "imaging/effects/pictureeffects.h"
#include "imaging/effects/progressmeter.h"
#include "imaging/effects/progressscale.h"
#include "imaging/effects/progresssink.h"
#include "testpictures.h"

#include <gtest/gtest.h>

#include <vector>

using velisto::ProgressMeter;
using velisto::ProgressScale;

namespace
{

// Keeps every percentage in the order it arrives, so a test can compare the whole sequence,
// repeats included.
struct RecordingSink : velisto::ProgressSink {
    std::vector<int> shown;
    void showProgress(int percent) override { shown.push_back(percent); }
};

// The values first to 100 inclusive: what a bar moving one step per column shows.
std::vector<int> upTo100From(int first)
{
    std::vector<int> v;
    for (int i = first; i <= 100; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST(ProgressScale, ClampsTheValueAndMeasuresTheBarInUnits)
{
    // The full bar is a hundred units: 96 × 100 gives 9600, and a value of 130 is cut back to that
    // width.
    const ProgressScale viewer = ProgressScale::forWindow(9660);
    EXPECT_EQ(viewer.unit, 96);
    const struct {
        double value;
        double width;
    } cases[] = {{130, 9600}, {0, 0}, {-5, 0}, {50, 4800}, {100, 9600}};
    for (const auto &c : cases)
        EXPECT_EQ(viewer.barWidth(c.value), c.width) << c.value;

    // The batch window: 6375 twips wide, full at 6300; a third of three files.
    const ProgressScale batch = ProgressScale::forWindow(6375);
    EXPECT_EQ(batch.barWidth(100), 6300);
    EXPECT_NEAR(batch.barWidth(100.0 / 3), 2100, 1e-9);

    const ProgressScale shifted{10, 5, 20};
    EXPECT_EQ(shifted.barWidth(12), 100);
    EXPECT_EQ(shifted.barWidth(1), 0);
}

TEST(ProgressMeter, BarIsFullFromTheLastColumnOn)
{
    // The percentage is x·100 over width−1, rounded down and capped at 100. With width 7, column 1
    // gives 100/6, so 16, and column 5 gives 83. The reference loop computes it the same way.
    const struct {
        qint64 x;
        qint64 width;
        int percent;
    } cases[] = {
        {0, 101, 0},
        {1, 101, 1},
        {99, 101, 99},
        {100, 101, 100},
        {101, 101, 100},
        {0, 7, 0},
        {1, 7, 16},
        {5, 7, 83},
        {6, 7, 100},
        {7, 7, 100},
        {24000, 6000, 100},
        {5998, 6000, 99},
        // One pixel wide: nothing to divide by, the only column is the last.
        {0, 1, 100},
        {1, 1, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProgressMeter::percentAfterColumn(c.x, c.width), c.percent)
            << c.x << " of " << c.width;
}

TEST(ProgressMeter, WorkInBandsReportsEveryStepOnce)
{
    RecordingSink sink;
    ProgressMeter meter(&sink, 101, 0, 101);
    // Repeated and jumping positions still leave the sink holding each value from 0 to 100 exactly
    // once.
    meter.advance(0, 7);
    meter.advance(3, 7);
    meter.advance(3, 7);
    meter.advance(7, 7);
    meter.advance(7, 7);
    EXPECT_EQ(sink.shown, upTo100From(0));
}

TEST(ProgressMeter, PictureOneColumnWideFillsTheBar)
{
    RecordingSink sink;
    const QImage thin = TestPictures::filled(1, 9, qRgb(10, 20, 30));
    // Effect 5 visits columns 0 and 1 of a one-column picture, and both give 100, so the sink sees
    // it once.
    velisto::effects::apply(5, thin, withOptions(&sink));
    EXPECT_EQ(sink.shown, std::vector<int>{100});
}

TEST(ProgressMeter, PictureOf101ColumnsShowsWholeSteps)
{
    const QImage wide = TestPictures::random(101, 3, 7);
    const struct {
        int effect;
        std::vector<int> shown;
    } cases[] = {
        // Columns 0..W.
        {5, upTo100From(0)},
        // Columns 1..W.
        {2, upTo100From(1)},
        // Columns 0..W-1.
        {1, upTo100From(0)},
    };
    // With width 101, column x gives exactly x percent, and column 101 is capped to a 100 that was
    // already shown. Effect 2 starts at column 1, so it never shows 0.
    for (const auto &c : cases) {
        RecordingSink sink;
        velisto::effects::apply(c.effect, wide, withOptions(&sink));
        EXPECT_EQ(sink.shown, c.shown) << "effect " << c.effect;
    }
}

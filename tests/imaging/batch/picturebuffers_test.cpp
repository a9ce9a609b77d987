// Pixel memory handed from one decoded picture to the next.
#include "imaging/batch/picturebuffers.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace
{

// Takes a buffer from the pool and writes value into every pixel byte of each row (width times 3),
// not the row padding, so that anything left by an earlier picture would show. A null image is
// returned untouched.
QImage filled(PictureBuffers &pool, QSize size, uchar value)
{
    QImage image = pool.take(size, QImage::Format_RGB888);
    if (!image.isNull())
        for (int y = 0; y < image.height(); ++y)
            std::memset(image.scanLine(y), value, size_t(image.width()) * 3);
    return image;
}

// Checks only the pixel bytes of each row and skips the padding that filled never writes.
bool allOf(const QImage &image, uchar value)
{
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < image.width() * 3; ++x)
            if (row[x] != value)
                return false;
    }
    return true;
}

} // namespace

// A pool that keeps at most two spare blocks.
TEST(PictureBuffers, ABlockServesSmallerPicturesAndALargerOneGetsItsOwn)
{
    PictureBuffers pool(2);
    const uchar *first = nullptr;
    {
        const QImage big = filled(pool, {300, 200}, 1);
        ASSERT_FALSE(big.isNull());
        // big leaves scope at the closing brace, which gives its block back before small is taken.
        first = big.constBits();
    }
    // Odd widths: rows of 3 x 33 bytes are padded to four-byte boundaries.
    const QImage small = filled(pool, {33, 17}, 2);
    EXPECT_EQ(small.constBits(), first);
    EXPECT_EQ(small.size(), QSize(33, 17));
    // 33 pixels times 3 bytes is 99, padded up to 100.
    EXPECT_EQ(small.bytesPerLine(), 100);
    EXPECT_TRUE(allOf(small, 2));
    EXPECT_EQ(pool.allocations(), 1);

    // One pixel wider than the first picture does not fit that block, so a second allocation is
    // made.
    const QImage larger = filled(pool, {301, 200}, 3);
    EXPECT_NE(larger.constBits(), first);
    EXPECT_EQ(pool.allocations(), 2);
}

// While any QImage, here the original and a copy, still holds a block, the pool must not hand it
// out again.
TEST(PictureBuffers, APictureStillHeldKeepsItsBlock)
{
    PictureBuffers pool(4);
    const QImage shown = filled(pool, {64, 64}, 7);
    QImage copy = shown; // a second holder, as the image box keeps the last picture
    for (int i = 0; i < 5; ++i) {
        const QImage next = filled(pool, {64, 64}, uchar(20 + i));
        EXPECT_NE(next.constBits(), shown.constBits());
    }
    EXPECT_TRUE(allOf(shown, 7));
    EXPECT_TRUE(allOf(copy, 7));
}

// A pool of one spare keeps only one of the three blocks freed together.
TEST(PictureBuffers, OnlySoManySpareBlocksAreKept)
{
    PictureBuffers pool(1);
    {
        const QImage a = filled(pool, {40, 40}, 1), b = filled(pool, {50, 50}, 1),
                     c = filled(pool, {60, 60}, 1);
        EXPECT_EQ(pool.allocations(), 3);
    }
    // The largest was kept: it serves the next picture, the following two need new blocks.
    const QImage a = filled(pool, {60, 60}, 1);
    EXPECT_EQ(pool.allocations(), 3);
    const QImage b = filled(pool, {40, 40}, 1);
    EXPECT_EQ(pool.allocations(), 4);
}

// A block taken on one thread and freed on another still returns to the pool and is served again.
TEST(PictureBuffers, BlocksComeBackFromOtherThreadsAndPicturesOutliveThePool)
{
    auto pool = std::make_unique<PictureBuffers>(2);
    QImage made;
    std::thread([&] { made = filled(*pool, {16, 16}, 9); }).join();
    const uchar *block = made.constBits();
    std::thread([image = std::move(made)]() mutable { image = QImage(); }).join();
    const QImage again = filled(*pool, {16, 16}, 4);
    EXPECT_EQ(again.constBits(), block);
    EXPECT_EQ(pool->allocations(), 1);

    QImage kept = again;
    // The pool is destroyed while kept still points into its block. Reading and filling kept
    // afterwards shows the picture's memory lives on without the pool.
    pool.reset();
    EXPECT_TRUE(allOf(kept, 4)); // the memory checkers see any use after the pool is gone
    kept.fill(Qt::white);
}

// A width or height of zero or less, or an invalid format, gives a null image and allocates
// nothing.
TEST(PictureBuffers, NoPictureForNoSize)
{
    PictureBuffers pool(1);
    EXPECT_TRUE(pool.take({0, 10}, QImage::Format_RGB888).isNull());
    EXPECT_TRUE(pool.take({10, -1}, QImage::Format_RGB888).isNull());
    EXPECT_TRUE(pool.take({10, 10}, QImage::Format_Invalid).isNull());
    EXPECT_EQ(pool.allocations(), 0);
}

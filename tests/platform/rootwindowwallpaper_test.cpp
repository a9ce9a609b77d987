#include "platform/rootwindowwallpaper.h"
#include "platform/wallpapercanvas.h"
#include "rootwindow.h"
#include "tests/support/xvfbdisplay.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace
{

// Four flat quarters: red, green, blue, white.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, size.width() - w, h, Qt::green);
    p.fillRect(0, h, w, size.height() - h, Qt::blue);
    p.fillRect(w, h, size.width() - w, size.height() - h, Qt::white);
    return image;
}

QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

// Where each style puts a 100 x 60 picture on a 320 x 240 screen: probe points and the colour
// expected there (black is the screen around the picture).
TEST(WallpaperCanvasTest, StylesPlaceThePicture)
{
    const QImage picture = quarters(QSize(100, 60));
    const QSize screen(320, 240);
    const struct {
        WallpaperStyle style;
        QList<std::tuple<int, int, QRgb>> probes;
    } cases[] = {
        {WallpaperStyle::Centre,
         {{5, 5, 0x000000},
          {111, 91, 0xFF0000},
          {209, 91, 0x00FF00},
          {111, 148, 0x0000FF},
          {209, 148, 0xFFFFFF},
          {214, 150, 0x000000}}},
        {WallpaperStyle::Tile,
         {{1, 1, 0xFF0000},
          {99, 1, 0x00FF00},
          {101, 1, 0xFF0000},
          {1, 59, 0x0000FF},
          {1, 61, 0xFF0000},
          {301, 181, 0xFF0000}}},
        {WallpaperStyle::Stretch,
         {{2, 2, 0xFF0000}, {317, 2, 0x00FF00}, {2, 237, 0x0000FF}, {317, 237, 0xFFFFFF}}},
        // 100 x 60 fits as 320 x 192, 24 rows of black above and below.
        {WallpaperStyle::Fit,
         {{160, 10, 0x000000}, {2, 30, 0xFF0000}, {317, 212, 0xFFFFFF}, {160, 230, 0x000000}}},
        // 100 x 60 fills as 400 x 240, 40 columns cut off each side.
        {WallpaperStyle::Fill,
         {{0, 0, 0xFF0000}, {319, 0, 0x00FF00}, {0, 239, 0x0000FF}, {319, 239, 0xFFFFFF}}},
    };
    for (const auto &c : cases) {
        const QImage canvas = WallpaperCanvas::compose(picture, screen, c.style);
        ASSERT_EQ(canvas.size(), screen);
        for (const auto &[x, y, colour] : c.probes)
            EXPECT_EQ(at(canvas, x, y), colour) << int(c.style) << " at " << x << "," << y;
    }
}

class RootWindowTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(m_x.name().isEmpty()) << "Xvfb did not start"; }
    XvfbDisplay m_x{QSize(320, 240)};
};

// The picture stays on the root after the setter's connection is gone, and the root pixmap is
// announced for programs that draw on top of it.
TEST_F(RootWindowTest, PictureStaysOnTheRoot)
{
    ASSERT_TRUE(
        RootWindowWallpaper::set(m_x.name(), quarters(QSize(640, 480)), WallpaperStyle::Stretch));
    const QImage root = RootWindow::grab(m_x.name());
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(at(root, 40, 40), 0xFF0000u);
    EXPECT_EQ(at(root, 280, 40), 0x00FF00u);
    EXPECT_EQ(at(root, 40, 200), 0x0000FFu);
    EXPECT_EQ(at(root, 280, 200), 0xFFFFFFu);
    EXPECT_NE(RootWindow::rootPixmap(m_x.name()), 0u);
}

// Each new picture frees the one before it, so applying many times does not fill the server.
TEST_F(RootWindowTest, NextPictureFreesThePreviousPixmap)
{
    ASSERT_TRUE(
        RootWindowWallpaper::set(m_x.name(), quarters(QSize(64, 64)), WallpaperStyle::Tile));
    const quint32 first = RootWindow::rootPixmap(m_x.name());
    ASSERT_TRUE(RootWindow::pixmapExists(m_x.name(), first));

    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(RootWindowWallpaper::set(m_x.name(), blue, WallpaperStyle::Tile));
    const quint32 second = RootWindow::rootPixmap(m_x.name());
    EXPECT_NE(second, first);
    EXPECT_FALSE(RootWindow::pixmapExists(m_x.name(), first));
    EXPECT_TRUE(RootWindow::pixmapExists(m_x.name(), second));
    EXPECT_EQ(at(RootWindow::grab(m_x.name()), 160, 120), 0x0000FFu);
}

// A 16-bit screen gets the picture in its own pixel layout.
TEST(RootWindowDepthTest, SixteenBitScreen)
{
    XvfbDisplay x(QSize(64, 48), 16);
    ASSERT_FALSE(x.name().isEmpty());
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(RootWindowWallpaper::set(x.name(), red, WallpaperStyle::Stretch));
    const QImage root = RootWindow::grab(x.name());
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(at(root, 0, 0), 0xFF0000u);
    EXPECT_EQ(at(root, 63, 47), 0xFF0000u);
}

TEST(RootWindowDepthTest, NoServerIsAFailure)
{
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    EXPECT_FALSE(RootWindowWallpaper::set(":999", red, WallpaperStyle::Stretch));
}

} // namespace

/*
 * Checks that WallpaperPicture::compose draws a picture file onto a monitor-sized image laid out
 * by the TileWallpaper and WallpaperStyle values in the registry, and that it gives a null image
 * for a path that holds no picture. Each case writes both values through style() and then
 * composes. The fixture points XDG_CONFIG_HOME at a fresh temporary directory for each test and
 * puts the old value back afterwards.
 */
#include "core/registry/registry.h"
#include "desktophost/wallpaperpicture.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velisto::desktophost::WallpaperPicture;

namespace
{

// A picture wallpaper on a 64 x 48 monitor, in the desktop style the registry store holds.
class WallpaperPictureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Caps the memory any image reader may allocate at 256 megabytes, so decoding an oversized
        // picture fails instead of using up memory.
        QImageReader::setAllocationLimit(256);
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        // The variable is set only after the old value is saved, so TearDown can put it back.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_oldConfig); }

    // Writes both values as REG_SZ strings under the current user's desktop key, replacing
    // whatever the previous case wrote.
    static void style(const char *tile, const char *wallpaperStyle)
    {
        using namespace velisto::registry;
        Key key = Key::create(Root::CurrentUser, "Control Panel\\desktop");
        WriteRegistryValue(key, "TileWallpaper", RegSz, std::string(tile));
        WriteRegistryValue(key, "WallpaperStyle", RegSz, std::string(wallpaperStyle));
    }

    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
};

TEST_F(WallpaperPictureTest, LaidOutInTheDesktopStyle)
{
    // Left half red, right half blue, 16 x 8.
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    // The name holds a space, '#', '?' and '%', so compose has to open it as a plain file path;
    // reading it as a URL would cut it at '#' or '?'.
    const QString path = m_dir.path() + QStringLiteral("/p #?%.png");
    ASSERT_TRUE(picture.save(path, "png"));

    // Worked numbers for a 16 x 8 picture on 64 x 48: stretched scales by 4 and 6, so x 62 lands
    // on source x 15.5, which is blue. Centred puts it at 24..40 by 20..28, so (25,24) is red and
    // (1,1) is black. Tiles are 16 wide, so x 17 is source x 1. Fitted scales by 4 to 64 x 32,
    // leaving 8 rows above and below. Filled scales by 6 to 96 x 48 and crops 16 from each side.
    const struct {
        const char *tile;
        const char *style;
        QPoint at;
        QRgb expected;
    } cases[] = {
        {"0", "2", QPoint(1, 1), qRgb(255, 0, 0)},   // stretched: left half red
        {"0", "2", QPoint(62, 46), qRgb(0, 0, 255)}, // ... right half blue
        {"0", "0", QPoint(1, 1), qRgb(0, 0, 0)},     // centred: black around it
        {"0", "0", QPoint(25, 24), qRgb(255, 0, 0)},
        {"1", "2", QPoint(17, 1), qRgb(255, 0, 0)},  // tiled whatever the style says
        {"0", "6", QPoint(32, 2), qRgb(0, 0, 0)},    // fitted: bars above and below
        {"0", "10", QPoint(1, 24), qRgb(255, 0, 0)}, // filled: no bars
    };
    for (const auto &c : cases) {
        style(c.tile, c.style);
        const QImage shown = WallpaperPicture::compose(path, QSize(64, 48));
        ASSERT_EQ(shown.size(), QSize(64, 48)) << c.tile << c.style;
        // Only the RGB bits are compared, so whatever alpha compose leaves does not matter.
        EXPECT_EQ(shown.pixel(c.at) & 0xffffff, c.expected & 0xffffff)
            << c.tile << " " << c.style << " at " << c.at.x() << "," << c.at.y();
    }
}

TEST_F(WallpaperPictureTest, NothingForWhatIsNoPicture)
{
    const QString empty = m_dir.path() + QStringLiteral("/empty.jpg");
    // Creates a zero-byte file and closes it at once. Its .jpg name must not be enough to make it
    // count as a picture.
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_TRUE(WallpaperPicture::compose(empty, QSize(64, 48)).isNull());
    EXPECT_TRUE(WallpaperPicture::compose(m_dir.path() + QStringLiteral("/none.png"), QSize(64, 48))
                    .isNull());
    // A directory path must also give a null image rather than an error.
    EXPECT_TRUE(WallpaperPicture::compose(m_dir.path(), QSize(64, 48)).isNull());
}

} // namespace

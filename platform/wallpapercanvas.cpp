/*
 * Builds a wallpaper image. compose fills a black RGB32 canvas the size of the screen and paints
 * the picture on it in the given style. The local scaled helper brings the picture to 32-bit
 * pixels before any smooth scaling.
 */
#include "wallpapercanvas.h"

#include <QPainter>

namespace
{

// Smooth scaling works on 32-bit pixels; taking them once here keeps Qt from doing it twice.
QImage scaled(const QImage &picture, QSize size)
{
    // When the size already matches, only the format is made RGB32 and nothing is scaled.
    if (picture.size() == size)
        return picture.convertToFormat(QImage::Format_RGB32);
    // Premultiplied ARGB32 is also scaled as it stands; any other format is converted to RGB32
    // first.
    const QImage source = picture.format() == QImage::Format_RGB32 ||
                                  picture.format() == QImage::Format_ARGB32_Premultiplied
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage WallpaperCanvas::compose(const QImage &picture, QSize screen, WallpaperStyle style)
{
    QImage canvas(screen, QImage::Format_RGB32);
    // A zero or negative screen size gives a null image, which is handed back unpainted.
    if (canvas.isNull())
        return canvas;
    canvas.fill(Qt::black);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        return canvas;

    QPainter painter(&canvas);
    switch (style) {
    case WallpaperStyle::Stretch:
        painter.drawImage(0, 0, scaled(picture, screen));
        break;
    case WallpaperStyle::Fit:
    case WallpaperStyle::Fill: {
        // A 1000×500 picture on a 1920×1080 screen fits as 1920×960 and fills as 2160×1080. For
        // Fill the x offset is (1920-2160)/2 = -120, so the sides are cut evenly.
        const QSize size = picture.size().scaled(screen, style == WallpaperStyle::Fit
                                                             ? Qt::KeepAspectRatio
                                                             : Qt::KeepAspectRatioByExpanding);
        painter.drawImage((screen.width() - size.width()) / 2,
                          (screen.height() - size.height()) / 2, scaled(picture, size));
        break;
    }
    case WallpaperStyle::Tile: {
        // Only the part that can show on the screen is worth converting.
        const QImage tile = picture.copy(QRect(QPoint(0, 0), picture.size().boundedTo(screen)))
                                .convertToFormat(QImage::Format_RGB32);
        // Both tile sides are at least 1 here, because the picture and the screen are both
        // non-empty, so each loop always moves forward.
        for (int y = 0; y < screen.height(); y += tile.height())
            for (int x = 0; x < screen.width(); x += tile.width())
                painter.drawImage(x, y, tile);
        break;
    }
    case WallpaperStyle::Centre:
        // Centre does not scale. A picture larger than the screen gets negative offsets and shows
        // its middle.
        painter.drawImage((screen.width() - picture.width()) / 2,
                          (screen.height() - picture.height()) / 2, picture);
        break;
    }
    return canvas;
}

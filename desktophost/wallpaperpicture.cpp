#include "wallpaperpicture.h"

#include "imaging/pictureloader.h"
#include "pictureresponse.h"
#include "platform/desktopwallpaper.h"
#include "platform/wallpapercanvas.h"

#include <QImageReader>

namespace velisto::desktophost
{

QImage WallpaperPicture::compose(const QString &path, QSize screen)
{
    if (!screen.isValid() || screen.isEmpty())
        return {};
    const WallpaperStyle style = DesktopWallpaper::styleFromRegistry();

    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    const bool scales = reader.supportsOption(QImageIOHandler::ScaledSize);
    if (size.isValid() && !scales &&
        qint64(size.width()) * size.height() * 4 > PictureResponse::MaxDecodedBytes)
        return {};

    // How large the picture ends up on the screen decides how much of it is worth decoding.
    QSize limit;
    if (size.isValid()) {
        switch (style) {
        case WallpaperStyle::Stretch:
        case WallpaperStyle::Fit:
            limit = size.scaled(screen, Qt::KeepAspectRatio);
            break;
        case WallpaperStyle::Fill:
            limit = size.scaled(screen, Qt::KeepAspectRatioByExpanding);
            break;
        case WallpaperStyle::Centre:
        case WallpaperStyle::Tile:
            // Shown at its own size; only a picture too big to hold whole is made smaller.
            if (qint64(size.width()) * size.height() * 4 > PictureResponse::MaxDecodedBytes)
                limit = size.scaled(screen, Qt::KeepAspectRatioByExpanding);
            break;
        }
        if (limit.isValid() && limit.width() >= size.width() && limit.height() >= size.height())
            limit = QSize();
    }
    const PictureLoader::Result loaded = PictureLoader::load(path, limit);
    if (loaded.status != PictureLoader::Status::Ok)
        return {};
    return WallpaperCanvas::compose(loaded.image, screen, style);
}

} // namespace velisto::desktophost

// The picture reader: any bytes, as a file, are refused or decoded within the size limit, and
// the header's size is never trusted beyond it.
#include "fuzzfile.h"
#include "imaging/formats/pluginfolder.h"
#include "imaging/picturelimit.h"
#include "imaging/pictureloader.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The program's own picture formats, as the program reads them.
    static const bool plugins = (PluginFolder::putFirst(QStringLiteral(VELISTO_APPDIR)), true);
    (void)plugins;
    const QString path = fuzzFile(data, size, "");
    const QSize preview(160, 120);
    for (const QSize limit : {preview, QSize()}) {
        const PictureLoader::Result r = PictureLoader::load(path, limit);
        switch (r.status) {
        case PictureLoader::Status::Ok:
            fuzzCheck(!r.image.isNull(), "a picture read has pixels");
            fuzzCheck(!r.pictureSize.isEmpty(), "a picture read has a size");
            fuzzCheck(qint64(r.image.width()) * r.image.height() <= 4 * PictureLimit::MaxPixels,
                      "no picture beyond the limit is decoded");
            break;
        case PictureLoader::Status::TooLarge:
            fuzzCheck(!r.pictureSize.isEmpty(), "a refused picture tells its size");
            break;
        case PictureLoader::Status::NotAPicture:
        case PictureLoader::Status::Missing:
            fuzzCheck(r.image.isNull(), "a refused file has no pixels");
            break;
        }
    }
    return 0;
}

// The thumbnail readers: any bytes, as the head of a photo (its Exif preview) and as a stored
// thumbnail (its texts), are read within their bounds; as a photo file, a thumbnail is made
// within the size asked for or refused.
#include "browse/exifthumbnail.h"
#include "browse/pngtext.h"
#include "browse/thumbnailmaker.h"
#include "fuzzfile.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const QByteArray preview = ExifThumbnail::find(bytes);
    fuzzCheck(preview.isEmpty() ||
                  (preview.startsWith("\xff\xd8") && preview.size() < bytes.size()),
              "an Exif preview is a JPEG inside the file");

    constexpr qsizetype MaxText = 1024;
    QMap<QByteArray, QByteArray> texts;
    if (PngText::read(bytes, &texts, MaxText)) {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            fuzzCheck(!it.key().isEmpty() && it.value().size() <= qMax(MaxText, bytes.size()),
                      "a text has a key and is no longer than the file or the bound");
        // Texts put into a PNG are read back as they were put.
        const QByteArray with = PngText::withText(bytes, {{"Thumb::URI", "file:///a%20b"}});
        QMap<QByteArray, QByteArray> again;
        if (!with.isEmpty() && PngText::read(with, &again, MaxText))
            fuzzCheck(again.value("Thumb::URI") == "file:///a%20b", "a text written is read");
    }

    // Photos, whose previews the maker reads; other formats are the picture reader's, fuzzed
    // on their own.
    if (bytes.startsWith("\xff\xd8")) {
        const ThumbnailMaker::Result made =
            ThumbnailMaker::make(fuzzFile(data, size, "-thumbnail.jpg"), 128);
        fuzzCheck(!made.ok || (!made.image.isNull() && made.image.width() <= 128 &&
                               made.image.height() <= 128),
                  "a thumbnail is within the size asked for");
    }
    return 0;
}

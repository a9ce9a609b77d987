// The thumbnail readers: any bytes, as the head of a photo (its Exif preview) and as a stored
// thumbnail (its texts), are read within their bounds; as a photo file, a thumbnail is made
// within the size asked for or refused.
#include "browse/exifthumbnail.h"
#include "browse/pngtext.h"
#include "browse/thumbnailmaker.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

// One file in memory for every input, reached by path as the file list reaches its pictures.
QString inMemoryFile(const std::uint8_t *data, std::size_t size)
{
    static const std::string name =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
        "/velisto-thumbnail-fuzz-" + std::to_string(getpid()) + ".jpg";
    static const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    static const bool removed = std::atexit([] { unlink(name.c_str()); }) == 0;
    fuzzCheck(fd >= 0 && removed, "a file in memory");
    fuzzCheck(ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size),
              "the input is written");
    return QString::fromStdString(name);
}

} // namespace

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
        const ThumbnailMaker::Result made = ThumbnailMaker::make(inMemoryFile(data, size), 128);
        fuzzCheck(!made.ok || (!made.image.isNull() && made.image.width() <= 128 &&
                               made.image.height() <= 128),
                  "a thumbnail is within the size asked for");
    }
    return 0;
}

// The picture reader: any bytes, as a file, are refused or decoded within the size limit, and
// the header's size is never trusted beyond it.
#include "fuzzcheck.h"
#include "imaging/formats/pluginfolder.h"
#include "imaging/picturelimit.h"
#include "imaging/pictureloader.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

// One file on a memory file system for every input, reached by path as the program reaches
// its pictures (a memfd's /proc path would name a file that does not exist).
QString inMemoryFile(const std::uint8_t *data, std::size_t size)
{
    static const std::string name =
        std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/velisto-fuzz-" +
        std::to_string(getpid());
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
    // The program's own picture formats, as the program reads them.
    static const bool plugins = (PluginFolder::putFirst(QStringLiteral(VELISTO_APPDIR)), true);
    (void)plugins;
    const QString path = inMemoryFile(data, size);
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

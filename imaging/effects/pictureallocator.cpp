/*
 * Allocates RGB32 pictures. On Linux, pictures of 16 MiB or more get their own anonymous mapping,
 * aligned to a 2 MiB boundary and advised for huge pages. A cleanup callback releases the mapping
 * when the last QImage copy goes away. Smaller pictures, and all pictures elsewhere, are ordinary
 * QImages.
 */
#include "pictureallocator.h"

#include <cstdint>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velisto
{

namespace
{

#ifdef __linux__

constexpr size_t hugePage = size_t(2) << 20;

struct Mapping {
    void *base;
    size_t length;
};

void unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->base, mapping->length);
    delete mapping;
}

QImage mapped(int width, int height)
{
    const auto bytesPerLine = qsizetype(width) * 4;
    const size_t size = size_t(bytesPerLine) * size_t(height);
    // One huge page more, so the picture can start on a huge-page boundary.
    const size_t length = size + hugePage;
    void *base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return {};
    // This rounds up to the next 2 MiB boundary. Fewer than one huge page is skipped, so size
    // bytes still fit within length.
    const auto start = (reinterpret_cast<std::uintptr_t>(base) + hugePage - 1) & ~(hugePage - 1);
    auto *data = reinterpret_cast<uchar *>(start);
    madvise(data, size, MADV_HUGEPAGE);
    auto *mapping = new Mapping{base, length};
    QImage picture(data, width, height, bytesPerLine, QImage::Format_RGB32, unmap, mapping);
    // A QImage that could not be built never calls unmap, so the mapping is freed here.
    if (picture.isNull())
        unmap(mapping);
    return picture;
}

#endif

} // namespace

QImage PictureAllocator::rgb32(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
#ifdef __linux__
    const qint64 bytes = qint64(width) * height * 4;
    // The threshold is 8 huge pages: 2048 × 2048 pixels is exactly 16 MiB and qualifies.
    if (bytes >= 8 * qint64(hugePage) && qint64(width) * 4 <= std::numeric_limits<int>::max())
        return mapped(width, height);
#endif
    return QImage(width, height, QImage::Format_RGB32);
}

} // namespace velisto

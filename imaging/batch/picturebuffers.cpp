/*
 * Pools raw malloc blocks for QImage pixel data. take wraps the smallest fitting spare block, or a
 * new one, in a QImage whose cleanup function returnBlock hands the block back when the image
 * releases its data. The pool's state lives in a Shared object held by a shared_ptr, while each
 * image's Lease holds only a weak_ptr. A block that comes back after the pool is gone is therefore
 * freed. One mutex guards the spare list and the allocation count, because blocks come back on any
 * thread.
 */
#include "picturebuffers.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace
{

struct Block {
    uchar *data = nullptr;
    size_t capacity = 0;
};

} // namespace

struct PictureBuffers::Shared {
    std::mutex mutex;
    std::vector<Block> spare;
    // This is the most spare blocks kept at once, set by the constructor and zeroed by the
    // destructor.
    size_t keep = 0;
    // Counts new mallocs only; reused blocks do not add to it.
    int allocations = 0;

    // Back from a picture: kept for the next one, the smallest dropped when too many are kept.
    void giveBack(Block block)
    {
        std::lock_guard lock(mutex);
        spare.push_back(block);
        // After one push the list is at most one over the limit. Dropping the smallest block keeps
        // the ones that fit more pictures. With keep 2 and spares of 4 MB and 8 MB, a 2 MB block
        // coming back is freed, even though it is the one just returned.
        if (spare.size() > keep) {
            auto smallest =
                std::min_element(spare.begin(), spare.end(), [](const Block &a, const Block &b) {
                    return a.capacity < b.capacity;
                });
            std::free(smallest->data);
            spare.erase(smallest);
        }
    }
};

namespace
{

// What a picture holds of its block; it outlives the pool when the picture does.
struct Lease {
    std::weak_ptr<PictureBuffers::Shared> pool;
    Block block;
};

} // namespace

static void returnBlock(void *info)
{
    auto *lease = static_cast<Lease *>(info);
    // lock succeeds only while the pool still holds the Shared object.
    if (auto pool = lease->pool.lock())
        pool->giveBack(lease->block);
    else
        std::free(lease->block.data);
    // Each lease is made once in take and deleted here once.
    delete lease;
}

PictureBuffers::PictureBuffers(int spare) : m_shared(std::make_shared<Shared>())
{
    // A negative count keeps no spare blocks.
    m_shared->keep = size_t(std::max(0, spare));
}

PictureBuffers::~PictureBuffers()
{
    std::lock_guard lock(m_shared->mutex);
    for (const Block &b : m_shared->spare)
        std::free(b.data);
    m_shared->spare.clear();
    // With keep at 0, a block that comes back through a lease that locked the pool just before it
    // went is freed at once, not left in the list.
    m_shared->keep = 0;
}

QImage PictureBuffers::take(QSize size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows start on four-byte boundaries, as in QImage's own memory.
    const qint64 bytesPerLine = ((qint64(size.width()) * depth + 31) / 32) * 4;
    const qint64 bytes = bytesPerLine * size.height();
    // QImage takes the row length as an int. The size check also refuses zero or overflowed
    // totals.
    if (bytesPerLine > std::numeric_limits<int>::max() || bytes <= 0)
        return {};

    Block block;
    {
        std::lock_guard lock(m_shared->mutex);
        // The smallest spare block that holds the picture.
        auto best = m_shared->spare.end();
        // Best fit: the smallest block of at least the needed size, so larger blocks stay free for
        // larger pictures.
        for (auto it = m_shared->spare.begin(); it != m_shared->spare.end(); ++it)
            if (it->capacity >= size_t(bytes) &&
                (best == m_shared->spare.end() || it->capacity < best->capacity))
                best = it;
        if (best != m_shared->spare.end()) {
            // A reused block may be bigger than needed. Its full capacity travels with it and
            // comes back with it.
            block = *best;
            m_shared->spare.erase(best);
        }
    }
    if (!block.data) {
        // The new memory is not cleared. Pixels are whatever the decoder writes.
        block.data = static_cast<uchar *>(std::malloc(size_t(bytes)));
        if (!block.data)
            return {};
        block.capacity = size_t(bytes);
        std::lock_guard lock(m_shared->mutex);
        // Counted under the lock because workers call take concurrently.
        ++m_shared->allocations;
    }
    auto *lease = new Lease{m_shared, block};
    // The image uses the block in place. returnBlock receives the lease when the image's data is
    // released.
    QImage image(block.data, size.width(), size.height(), bytesPerLine, format, returnBlock, lease);
    if (image.isNull()) {
        // The block and lease go back through the same path an image's release uses.
        returnBlock(lease);
        return {};
    }
    return image;
}

int PictureBuffers::allocations() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->allocations;
}

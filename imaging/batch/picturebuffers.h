#pragma once

#include <QImage>
#include <QSize>
#include <memory>

// Pixel memory for decoded pictures, handed from one picture to the next instead of allocated
// and faulted in anew for each file of a batch. A picture taken here owns its block until its
// last copy is gone; then the block comes back for the next picture that fits in it, on
// whatever thread that happens. Pictures may outlive the pool: their blocks are then freed.
class PictureBuffers
{
public:
    // Keeps at most `spare` unused blocks; a block coming back beyond that is freed.
    explicit PictureBuffers(int spare);
    ~PictureBuffers();

    PictureBuffers(const PictureBuffers &) = delete;
    PictureBuffers &operator=(const PictureBuffers &) = delete;

    // An image of that size and format whose pixels are left as the last user wrote them; a
    // null image when the memory cannot be had.
    QImage take(QSize size, QImage::Format format);

    // Blocks allocated so far.
    int allocations() const;

    struct Shared; // what the pool and its pictures share

private:
    std::shared_ptr<Shared> m_shared;
};

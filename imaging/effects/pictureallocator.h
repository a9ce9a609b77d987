#pragma once

#include <QImage>

namespace velisto
{

// Makes RGB32 pictures for effect results. A 24-megapixel picture is 96 MB: faulting that in
// 4 KB pages costs several times what writing it does, so large pictures get memory that the
// kernel may back with huge pages, where it can.
class PictureAllocator
{
public:
    // An uninitialised RGB32 picture; null when there is no memory for it.
    static QImage rgb32(int width, int height);
};

} // namespace velisto

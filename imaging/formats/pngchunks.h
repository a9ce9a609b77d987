#pragma once

class QIODevice;

// Qt's PNG reader hands a chunk's claimed length to libpng, which reserves it before reading: a
// PNG of a few hundred bytes can claim gigabytes in a text chunk. A file whose chunks claim more
// than it holds is damaged whatever else it says; the plugin takes such files so that no reader
// ever starts on them.
class PngChunks
{
public:
    // True for a PNG on a device that can seek with a chunk other than picture data that runs
    // past the end. The device is left where it was.
    static bool claimMoreThanTheFileHolds(QIODevice *device);
};

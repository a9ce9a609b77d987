#pragma once

#include <QtGlobal>
#include <cerrno>
#include <cstddef>
#include <unistd.h>

// What the program and its decoder process (velisto-decode) say to each other over one stream
// socket: a request is the header and the file's path; a reply is the header, the colour table
// and the pixel rows. Both run from the same build, so the layout is the machine's own.
namespace DecoderProtocol
{

constexpr quint32 Magic = 0x56444331; // "VDC1"

enum class Mode : qint32 { Picture = 0, Thumbnail = 1, Size = 2 };
enum class Status : qint32 { Ok = 0, Missing = 1, NotAPicture = 2, TooLarge = 3 };

struct Request {
    quint32 magic = Magic;
    Mode mode = Mode::Picture;
    qint32 width = -1, height = -1; // the largest size worth decoding; invalid for the whole
    qint64 addressSpace = 0;        // bytes the decoder's memory may grow by for this request
    qint32 seconds = 0;             // processor seconds this request may take
    quint32 pathBytes = 0;          // the path follows, in the file system's encoding
};

struct Reply {
    quint32 magic = Magic;
    Status status = Status::NotAPicture;
    qint32 pictureWidth = -1, pictureHeight = -1;
    qint32 fromExif = 0;
    qint32 width = 0, height = 0, format = 0, bytesPerLine = 0, colours = 0;
    // colours QRgb values follow, then height rows of bytesPerLine bytes
};

// The whole buffer or false; the decoder's side of the stream blocks.
inline bool readFully(int fd, void *data, size_t size)
{
    auto *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

inline bool writeFully(int fd, const void *data, size_t size)
{
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace DecoderProtocol

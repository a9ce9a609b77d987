/*
 * Assembles a scanned picture frame by frame. beginFrame() checks and stores a frame's parameters
 * and empties the byte buffer, append() collects raw bytes up to MaxLines lines, and endFrame()
 * converts the whole lines into the RGB32 picture. The picture is created by the first finished
 * frame and kept across frames, so three single-colour frames each fill one channel of the same
 * image.
 */
#include "sanepicture.h"

#include <cstring>

bool SanePicture::beginFrame(const SANE_Parameters &parameters)
{
    m_parameters = parameters;
    m_data.clear();
    const int depth = parameters.depth;
    const int samples = parameters.format == SANE_FRAME_RGB ? 3 : 1;
    if (parameters.format != SANE_FRAME_GRAY && parameters.format != SANE_FRAME_RGB &&
        parameters.format != SANE_FRAME_RED && parameters.format != SANE_FRAME_GREEN &&
        parameters.format != SANE_FRAME_BLUE)
        return false;
    if (depth != 1 && depth != 8 && depth != 16)
        return false;
    if (parameters.pixels_per_line <= 0 || parameters.pixels_per_line > MaxLines)
        return false;
    // These are the bytes one line needs: 100 RGB pixels at 16 bits give (4800 + 7) / 8 = 600, and
    // 100 line-art pixels give 13. This is at least 1, so a frame that passes never has zero bytes
    // a line.
    const qint64 needed = (qint64(parameters.pixels_per_line) * samples * depth + 7) / 8;
    if (parameters.bytes_per_line < needed)
        return false;
    if (parameters.lines > 0)
        m_data.reserve(qsizetype(parameters.bytes_per_line) *
                       qMin(parameters.lines, int(MaxLines)));
    return true;
}

void SanePicture::append(const char *data, qsizetype length)
{
    // Bytes beyond MaxLines lines are dropped, and a call is cut to the room left.
    const qint64 limit = qint64(m_parameters.bytes_per_line) * MaxLines;
    const qint64 room = limit - m_data.size();
    if (room > 0)
        m_data.append(data, qsizetype(qMin<qint64>(length, room)));
}

int SanePicture::sample(const uchar *line, int index) const
{
    switch (m_parameters.depth) {
    case 1:
        // Bits run from the high end of each byte: index 10 reads byte 1 at shift 5.
        return (line[index >> 3] >> (7 - (index & 7))) & 1;
    case 16: {
        quint16 v;
        std::memcpy(&v, line + 2 * index, 2); // native byte order
        // Only the high byte is kept, so 0xABCD becomes 0xAB.
        return v >> 8;
    }
    default:
        return line[index];
    }
}

bool SanePicture::endFrame()
{
    const int bpl = m_parameters.bytes_per_line;
    // Integer division drops a trailing partial line.
    int lines = int(m_data.size() / bpl);
    // A hand scanner does not know its length (-1); the others may stop short.
    if (m_parameters.lines > 0)
        lines = qMin(lines, m_parameters.lines);
    const int width = m_parameters.pixels_per_line;
    if (lines <= 0)
        return false;

    if (m_picture.isNull()) {
        m_picture = QImage(width, lines, QImage::Format_RGB32);
        if (m_picture.isNull())
            return false;
        m_picture.fill(Qt::white);
    }
    // Later frames are clipped to the size the first frame set.
    const int w = qMin(width, m_picture.width());
    const int h = qMin(lines, m_picture.height());
    const auto *data = reinterpret_cast<const uchar *>(m_data.constData());
    const bool oneBit = m_parameters.depth == 1;

    for (int y = 0; y < h; ++y) {
        const uchar *line = data + qsizetype(y) * bpl;
        auto *out = reinterpret_cast<QRgb *>(m_picture.scanLine(y));
        switch (m_parameters.format) {
        case SANE_FRAME_GRAY:
            for (int x = 0; x < w; ++x) {
                // Line art: a set bit is black.
                const int v = oneBit ? (sample(line, x) ? 0 : 255) : sample(line, x);
                out[x] = qRgb(v, v, v);
            }
            break;
        case SANE_FRAME_RGB:
            for (int x = 0; x < w; ++x) {
                int c[3];
                for (int i = 0; i < 3; ++i)
                    c[i] = oneBit ? (sample(line, 3 * x + i) ? 255 : 0) : sample(line, 3 * x + i);
                out[x] = qRgb(c[0], c[1], c[2]);
            }
            break;
        default: {
            // One colour of a three-pass scan.
            const int shift = m_parameters.format == SANE_FRAME_RED     ? 16
                              : m_parameters.format == SANE_FRAME_GREEN ? 8
                                                                        : 0;
            for (int x = 0; x < w; ++x) {
                const int v = oneBit ? (sample(line, x) ? 255 : 0) : sample(line, x);
                // Only this frame's channel byte is replaced: for green the shift is 8, so bits 8
                // to 15 change and red and blue from the other passes stay.
                out[x] = (out[x] & ~(0xFFu << shift)) | (QRgb(v) << shift);
            }
            break;
        }
        }
    }
    m_data.clear();
    return true;
}

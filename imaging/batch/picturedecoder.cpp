/*
 * Decodes one picture file for a batch. A file that starts like a JPEG is decoded here with
 * libjpeg from the memory-mapped file. libjpeg's M/8 scaling shrinks it toward the size sizeFor
 * asks, then it is turned upright by its EXIF orientation and smoothed to the exact size. Every
 * other file goes through PictureLoader, and so does a JPEG whose colour space is not grey, YCbCr
 * or RGB. When resizing a file the loader does not read itself, DecoderClient is first asked for
 * the size. sizeFor maps the upright own size to the wanted size, and an empty result means
 * refused.
 */
#include "picturedecoder.h"

#include "picturebuffers.h"

#include "imaging/decoderclient.h"
#include "imaging/picturelimit.h"
#include "imaging/pictureloader.h"

#include <QFile>
#include <QFileInfo>
#include <QTransform>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace
{

// libjpeg is given a pointer to base. onError casts it back to the whole struct, which works
// because base is the first member.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info)
{
    // error_exit must not return to libjpeg. It jumps back to the setjmp in decodeJpeg instead.
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// Warnings about damaged data are not errors: what can be decoded is shown, as elsewhere.
void onMessage(j_common_ptr)
{
}

// The EXIF orientation (1..8) of the first APP1 marker that holds one; 1 when none.
int exifOrientation(jpeg_saved_marker_ptr marker)
{
    for (; marker; marker = marker->next) {
        // An APP1 marker counts only with the "Exif\0\0" header and at least 14 bytes: the 6
        // header bytes plus the 8-byte TIFF header.
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 14 ||
            std::memcmp(marker->data, "Exif\0\0", 6) != 0)
            continue;
        // Every offset below is relative to the TIFF header.
        const JOCTET *t = marker->data + 6;
        const size_t n = marker->data_length - 6;
        // "II" marks little-endian data; anything else is read as big-endian.
        const bool little = t[0] == 'I' && t[1] == 'I';
        auto u16 = [&](size_t at) -> unsigned {
            // A read past the end gives 0, so damaged offsets end the search instead of reading
            // outside the marker.
            if (at + 2 > n)
                return 0;
            return little ? t[at] | (t[at + 1] << 8) : (t[at] << 8) | t[at + 1];
        };
        auto u32 = [&](size_t at) -> size_t {
            // A read past the end gives n, so the next u16 at that offset also gives 0.
            if (at + 4 > n)
                return n;
            return little ? size_t(u16(at)) | (size_t(u16(at + 2)) << 16)
                          : (size_t(u16(at)) << 16) | size_t(u16(at + 2));
        };
        // 42 is the TIFF magic number; markers without it are skipped.
        if (u16(2) != 42)
            continue;
        // Bytes 4 to 7 hold the offset of the first IFD.
        const size_t ifd = u32(4);
        const unsigned count = u16(ifd);
        for (unsigned i = 0; i < count; ++i) {
            // Each IFD entry is 12 bytes and follows the 2-byte entry count.
            const size_t entry = ifd + 2 + 12 * size_t(i);
            if (entry + 12 > n)
                break;
            // 0x0112 is the EXIF Orientation tag.
            if (u16(entry) == 0x0112) {
                // Its SHORT value sits in the first two bytes of the value field, 8 bytes into the
                // entry.
                const unsigned v = u16(entry + 8);
                // A value outside 1 to 8 is treated as 1, upright.
                return v >= 1 && v <= 8 ? int(v) : 1;
            }
        }
    }
    return 1;
}

bool turnsSideways(int orientation)
{
    // Orientations 5 to 8 swap width and height.
    return orientation >= 5;
}

QImage oriented(const QImage &image, int orientation)
{
    // Each case undoes its orientation. For example, 6 rotates 90 degrees clockwise and 8 rotates
    // 270.
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return image.transformed(QTransform().rotate(90));
    case 7:
        return image.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

// Decoding state kept out of the frame that calls setjmp, so nothing there is left half made
// when libjpeg jumps back.
struct JpegJob {
    const QByteArray *bytes = nullptr;
    const std::function<QSize(QSize)> *sizeFor = nullptr;
    PictureBuffers *buffers = nullptr;
    PictureDecoder::Result result;
    int orientation = 1;
    QSize target;
    bool otherColours = false; // CMYK and the like: left to the general reader
};

void decodeJpeg(JpegJob &job)
{
    jpeg_decompress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.output_message = onMessage;
    // setjmp returns nonzero only after onError jumps back here.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        // Dropping a half-filled picture returns its block to the pool.
        job.result.picture = QImage();
        job.result.status = PictureDecoder::Status::NotAPicture;
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(job.bytes->constData()),
                 static_cast<unsigned long>(job.bytes->size()));
    // APP1 markers of up to 0xFFFF bytes are kept, so exifOrientation can read them after the
    // header.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    // For any other colour space, otherColours sends the file on to the general reader in decode.
    if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
        info.jpeg_color_space != JCS_RGB) {
        jpeg_destroy_decompress(&info);
        job.otherColours = true;
        return;
    }
    job.orientation = exifOrientation(info.marker_list);
    const QSize stored(int(info.image_width), int(info.image_height));
    const bool sideways = turnsSideways(job.orientation);
    const QSize own = sideways ? stored.transposed() : stored;
    job.result.pictureSize = own;
    // The limit is checked on the stored size before any pixel memory is taken.
    if (!PictureLimit::allows(stored)) {
        jpeg_destroy_decompress(&info);
        job.result.status = PictureDecoder::Status::TooLarge;
        return;
    }
    // An empty sizeFor function keeps the own size.
    job.target = *job.sizeFor ? (*job.sizeFor)(own) : own;
    if (job.target.isEmpty()) {
        jpeg_destroy_decompress(&info);
        job.result.status = PictureDecoder::Status::SizeRefused;
        return;
    }
    // The smallest scale M/8 whose output still covers the target.
    const QSize want = sideways ? job.target.transposed() : job.target;
    int scale = 8;
    for (int m = 1; m < 8; ++m) {
        // Each output side is the stored side times m/8, rounded up. For 4000x3000 with want
        // 800x600, m=1 gives 500x375, too small, and m=2 gives 1000x750, so 2/8 is used. If no m
        // below 8 covers the target, the full size is decoded.
        const long w = (long(stored.width()) * m + 7) / 8, h = (long(stored.height()) * m + 7) / 8;
        if (w >= want.width() && h >= want.height()) {
            scale = m;
            break;
        }
    }
    info.scale_num = unsigned(scale);
    info.scale_denom = 8;
    // Output is always RGB, three bytes per pixel to match Format_RGB888; grey input is expanded.
    info.out_color_space = JCS_RGB;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    const QSize out(int(info.output_width), int(info.output_height));
    job.result.picture = job.buffers ? job.buffers->take(out, QImage::Format_RGB888)
                                     : QImage(out, QImage::Format_RGB888);
    if (job.result.picture.isNull()) {
        jpeg_destroy_decompress(&info);
        job.result.status = PictureDecoder::Status::NoMemory;
        return;
    }
    // Up to 16 rows are handed over per call. The loop follows output_scanline, so a call that
    // reads fewer rows is simply continued.
    JSAMPROW rows[16];
    while (info.output_scanline < info.output_height) {
        const int first = int(info.output_scanline);
        const int count = qMin(16, int(info.output_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = job.result.picture.scanLine(first + i);
        jpeg_read_scanlines(&info, rows, JDIMENSION(count));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    job.result.status = PictureDecoder::Status::Ok;
}

bool looksLikeJpeg(const QByteArray &bytes)
{
    // Checks for the SOI marker FF D8 followed by the FF that starts the next marker.
    return bytes.size() > 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 &&
           uchar(bytes[2]) == 0xFF;
}

QImage toSize(const QImage &image, QSize size)
{
    // A picture already at the target size is returned as is.
    if (image.size() == size)
        return image;
    // The aspect is ignored because the target already carries the wanted proportions.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

PictureDecoder::Result PictureDecoder::decode(const QString &path,
                                              const std::function<QSize(QSize)> &sizeFor,
                                              PictureBuffers *buffers)
{
    Result result;
    const QFileInfo info(path);
    // A missing path, a missing file or a directory returns the default result untouched.
    if (path.isEmpty() || !info.exists() || info.isDir())
        return result;
    // A pipe or a device named like a picture would block the open.
    if (!info.isFile()) {
        result.status = Status::NotAPicture;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = Status::NotAPicture;
        return result;
    }
    // A JPEG is decoded here straight from the mapped file; nothing else is read whole.
    const qint64 fileSize = file.size();
    // A file of 3 bytes or fewer is not mapped. bytes then stays empty and looksLikeJpeg is false.
    const uchar *mapped = fileSize > 3 ? file.map(0, fileSize) : nullptr;
    // bytes points into the mapping without copying, so it must not be used after file.close()
    // below.
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), fileSize)
               : QByteArray();

    if (looksLikeJpeg(bytes)) {
        JpegJob job;
        job.bytes = &bytes;
        job.sizeFor = &sizeFor;
        job.buffers = buffers;
        decodeJpeg(job);
        if (!job.otherColours) {
            if (job.result.status != Status::Ok)
                return job.result;
            Result out = std::move(job.result);
            // The picture is turned upright first, then brought to the target, which is given in
            // upright terms.
            out.picture = toSize(oriented(out.picture, job.orientation), job.target);
            // A null result from turning or scaling is reported as NoMemory.
            if (out.picture.isNull())
                out.status = Status::NoMemory;
            return out;
        }
    }
    // Closing unmaps the file before the loader opens it again.
    file.close();

    // Every other picture as the preview reads it: the formats beyond PNG and BMP in the decoder
    // process, which bounds what a file can make it take.
    // The size wanted is known from the picture's own size, which the decoder tells first: the
    // picture is then decoded straight at about that size where its reader can.
    QSize limit;
    if (sizeFor && !PictureLoader::readsHere(path)) {
        const DecoderClient::Result sized =
            DecoderClient::decode(path, QSize(), DecoderClient::Mode::Size);
        if (sized.status == DecoderClient::Status::Ok && sized.pictureSize.isValid() &&
            PictureLimit::allows(sized.pictureSize)) {
            const QSize target = sizeFor(sized.pictureSize);
            if (target.isEmpty()) {
                result.status = Status::SizeRefused;
                result.pictureSize = sized.pictureSize;
                return result;
            }
            // The limit is the own size scaled to cover the target, never above the own size. For
            // 4000x3000 with target 800x500, this gives 800x600.
            limit = sized.pictureSize.scaled(target, Qt::KeepAspectRatioByExpanding)
                        .boundedTo(sized.pictureSize);
        }
    }
    PictureLoader::Result loaded = PictureLoader::load(path, limit);
    switch (loaded.status) {
    case PictureLoader::Status::Ok:
        break;
    case PictureLoader::Status::Missing:
        return result;
    case PictureLoader::Status::TooLarge:
        result.status = Status::TooLarge;
        result.pictureSize = loaded.pictureSize;
        return result;
    case PictureLoader::Status::NotAPicture:
        result.status = Status::NotAPicture;
        return result;
    }
    QImage image = std::move(loaded.image);
    // The loader's own size is preferred, because the image may have been decoded smaller than the
    // picture.
    result.pictureSize = loaded.pictureSize.isValid() ? loaded.pictureSize : image.size();
    const QSize target = sizeFor ? sizeFor(result.pictureSize) : image.size();
    if (target.isEmpty()) {
        result.status = Status::SizeRefused;
        return result;
    }
    // Alpha, palette and one-bit pictures are converted to RGB32 before scaling.
    if (image.hasAlphaChannel() || image.format() == QImage::Format_Indexed8 ||
        image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_RGB32);
    result.picture = toSize(image, target);
    // A null picture after conversion or scaling is reported as NoMemory.
    result.status = result.picture.isNull() ? Status::NoMemory : Status::Ok;
    return result;
}

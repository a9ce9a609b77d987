/*
 * Loads a static wallpaper picture as blue-green-red rows. The file is memory-mapped, or read
 * whole when mapping fails, and a JPEG signature sends the bytes to libjpeg. libjpeg errors jump
 * back through setjmp, and a warning about an early end marks the picture as cut short. CMYK and
 * YCCK JPEGs, and every other format, are read again by path through PictureLoader and converted
 * to Format_BGR888.
 */
#include "wallpaperpicture.h"

#include "imaging/picturelimit.h"
#include "imaging/pictureloader.h"

#include <QFile>
#include <QFileInfo>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

namespace
{

// base must stay first: libjpeg hands back a pointer to base, which the handlers cast to the whole
// struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated = false;
};

// libjpeg needs error_exit never to return; the jump back to the setjmp in loadJpeg abandons the
// decode.
[[noreturn]] void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void emitMessage(j_common_ptr info, int level)
{
    // A file that ends early is padded grey by the decoder; a wallpaper that is half grey is a
    // damaged picture, not a picture.
    auto *err = reinterpret_cast<ErrorManager *>(info->err);
    // A negative level is a warning. Only the premature-end warning is noted; all others are
    // dropped.
    if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

// Silences libjpeg's default printing of messages.
void outputMessage(j_common_ptr)
{
}

bool isJpeg(const uchar *data, qint64 size)
{
    // A JPEG starts with the SOI marker and then the 0xFF of the next marker.
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

} // namespace

QImage WallpaperPicture::loadJpeg(const uchar *data, qint64 size, bool *tryOtherReader)
{
    *tryOtherReader = false;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = errorExit;
    err.base.emit_message = emitMessage;
    err.base.output_message = outputMessage;
    // Everything the decoder touches after setjmp lives outside this frame or in cinfo.
    QImage *image = new QImage;
    // setjmp gives nonzero when errorExit jumps here; the decoder is then destroyed and a null
    // image returned.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete image;
        return QImage();
    }
    jpeg_create_decompress(&cinfo);
    // The decoder reads straight from the caller's bytes, which stay alive for the whole call.
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Sizes are capped at INT_MAX before QSize, so huge header values stay valid ints for the
    // limit check.
    if (!PictureLimit::allows(QSize(int(qMin<JDIMENSION>(cinfo.image_width, INT_MAX)),
                                    int(qMin<JDIMENSION>(cinfo.image_height, INT_MAX))))) {
        jpeg_destroy_decompress(&cinfo);
        delete image;
        return QImage();
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        // libjpeg does not turn CMYK into RGB; Qt's reader does.
        jpeg_destroy_decompress(&cinfo);
        delete image;
        *tryOtherReader = true;
        return QImage();
    }
    // JCS_EXT_BGR, a libjpeg-turbo extension, gives rows in Format_BGR888's byte order with no
    // conversion afterwards.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&cinfo);
    *image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_BGR888);
    // Allocation can fail for a large picture even within the limit; a null image ends the load.
    if (image->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        delete image;
        return QImage();
    }
    jpeg_start_decompress(&cinfo);
    JSAMPROW rows[16];
    // Up to 16 rows a call, written straight into the image's scanlines; the loop stops once a
    // truncation warning has been seen.
    while (cinfo.output_scanline < cinfo.output_height && !err.truncated) {
        const int first = int(cinfo.output_scanline);
        const int count = qMin<int>(16, int(cinfo.output_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = image->scanLine(first + i);
        jpeg_read_scanlines(&cinfo, rows, JDIMENSION(count));
    }
    // Finishing is skipped for a cut-short file; destroying the decoder frees it either way.
    if (!err.truncated)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // A truncated decode gives null, never a grey-padded picture.
    QImage result = err.truncated ? QImage() : *image;
    delete image;
    return result;
}

QImage WallpaperPicture::load(const QString &path)
{
    // A pipe or a device named like a picture would block the open.
    if (!QFileInfo(path).isFile())
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const qint64 size = file.size();
    // An empty file is no picture.
    if (size <= 0)
        return QImage();
    const uchar *mapped = file.map(0, size);
    QByteArray read;
    // When mapping fails, the whole file is read, and read must outlive the decode below.
    if (!mapped) {
        read = file.readAll();
        mapped = reinterpret_cast<const uchar *>(read.constData());
    }
    if (isJpeg(mapped, size)) {
        bool tryOtherReader = false;
        QImage image = loadJpeg(mapped, size, &tryOtherReader);
        // Only the CMYK and YCCK case falls through; any other JPEG result, null included, is
        // final.
        if (!tryOtherReader)
            return image;
    }
    file.close();

    const PictureLoader::Result loaded = PictureLoader::load(path);
    if (loaded.status != PictureLoader::Status::Ok)
        return QImage();
    // Converted so every result has the bitmap file's byte order.
    return loaded.image.convertToFormat(QImage::Format_BGR888);
}

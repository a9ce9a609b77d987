#include "magickreader.h"

#include "pictureallocation.h"

#include "imaging/picturelimit.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>
#include <cstring>
#include <memory>
#include <mutex>

#include <magick/api.h>

namespace
{

void quiet(const ExceptionType, const char *, const char *)
{
}

// The coders never start programs or fetch from the network; reading and writing their own
// temporary files stays allowed.
MagickPassFail confirmAccess(const ConfirmAccessMode mode, const char *, ExceptionInfo *)
{
    return mode == FileReadConfirmAccessMode || mode == FileWriteConfirmAccessMode ? MagickPass
                                                                                   : MagickFail;
}

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ExceptionInfo exception;
        GetExceptionInfo(&exception);
        // The program keeps its own signal handling.
        InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
        DestroyExceptionInfo(&exception);
        SetWarningHandler(quiet);
        SetErrorHandler(quiet);
        MagickSetConfirmAccessHandler(confirmAccess);
        // The picture limit is checked here against the size a ping finds; GraphicsMagick's own
        // pixel limit would fail the ping and hide the size a header claims.
        SetMagickResourceLimit(PixelsResource, qint64(1) << 40);
        // Sixteen bits a sample while decoding: eight bytes a pixel, in memory only.
        SetMagickResourceLimit(MemoryResource, PictureLimit::MaxPixels * 8 + (64 << 20));
        SetMagickResourceLimit(MapResource, PictureLimit::MaxPixels * 8 + (64 << 20));
        SetMagickResourceLimit(DiskResource, 0);
        // Callers read pictures from worker threads of their own.
        SetMagickResourceLimit(ThreadsResource, 1);
    });
}

struct ImageInfoDeleter {
    void operator()(ImageInfo *info) const { DestroyImageInfo(info); }
};
struct ImageDeleter {
    void operator()(Image *image) const { DestroyImageList(image); }
};
using InfoPointer = std::unique_ptr<ImageInfo, ImageInfoDeleter>;
using ImagePointer = std::unique_ptr<Image, ImageDeleter>;

// The metafile coder hands the drawing to libwmf, which keeps state of its own.
QMutex &metafileLock()
{
    static QMutex lock;
    return lock;
}

ImagePointer decode(const char *coder, const QByteArray &bytes, bool ping)
{
    if (bytes.isEmpty() || std::strlen(coder) >= MaxTextExtent - 2)
        return {};
    initialiseOnce();
    InfoPointer info(CloneImageInfo(nullptr));
    if (!info)
        return {};
    // "CODER:" fixes the coder; GraphicsMagick then does not look at the content to choose.
    std::snprintf(info->filename, MaxTextExtent, "%s:", coder);
    std::snprintf(info->magick, MaxTextExtent, "%s", coder);
    info->affirm = MagickTrue;
    info->subimage = 0;
    info->subrange = 1;
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    std::unique_ptr<QMutexLocker<QMutex>> locked;
    if (std::strcmp(coder, "WMF") == 0)
        locked = std::make_unique<QMutexLocker<QMutex>>(&metafileLock());
    Image *image =
        ping ? PingBlob(info.get(), bytes.constData(), size_t(bytes.size()), &exception)
             : BlobToImage(info.get(), bytes.constData(), size_t(bytes.size()), &exception);
    DestroyExceptionInfo(&exception);
    return ImagePointer(image);
}

} // namespace

QSize MagickReader::size(const char *coder, const QByteArray &bytes)
{
    const ImagePointer image = decode(coder, bytes, true);
    if (!image || image->columns == 0 || image->rows == 0 || image->columns > INT_MAX ||
        image->rows > INT_MAX)
        return {};
    return QSize(int(image->columns), int(image->rows));
}

QImage MagickReader::read(const char *coder, const QByteArray &bytes)
{
    const QSize claimed = size(coder, bytes);
    if (!claimed.isValid() || !PictureAllocation::allows(claimed))
        return {};
    const ImagePointer image = decode(coder, bytes, false);
    if (!image || image->columns == 0 || image->rows == 0)
        return {};
    const QSize size(int(qMin<unsigned long>(image->columns, INT_MAX)),
                     int(qMin<unsigned long>(image->rows, INT_MAX)));
    // What the header claimed is not trusted for what was decoded.
    if (!PictureAllocation::allows(size))
        return {};
    QImage out =
        PictureAllocation::make(size, image->matte ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return {};
    ExceptionInfo exception;
    GetExceptionInfo(&exception);
    // ARGB32 words in memory order.
    const char *order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "BGRA" : "ARGB";
    const MagickPassFail done = DispatchImage(image.get(), 0, 0, image->columns, image->rows, order,
                                              CharPixel, out.bits(), &exception);
    DestroyExceptionInfo(&exception);
    if (done != MagickPass)
        return {};
    return out;
}

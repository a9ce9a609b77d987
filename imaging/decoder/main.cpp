// velisto-decode: decodes one picture a request for the program (DecoderClient), under hard
// bounds and without the network or writing to files. Requests come on standard input, the
// answers go to standard output: both are one socket to the program. It ends when the program
// hangs up.
#include "sandbox.h"

#include "browse/thumbnailmaker.h"
#include "imaging/decoderprotocol.h"
#include "imaging/picturelimit.h"
#include "imaging/pictureloader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace
{

namespace P = DecoderProtocol;

// The most the decoder may ever hold and use: bounds for a process that something got past.
constexpr std::int64_t HardAddressSpace = std::int64_t(3) << 30;
constexpr int HardSeconds = 900;

P::Status statusOf(PictureLoader::Status s)
{
    switch (s) {
    case PictureLoader::Status::Ok:
        return P::Status::Ok;
    case PictureLoader::Status::Missing:
        return P::Status::Missing;
    case PictureLoader::Status::TooLarge:
        return P::Status::TooLarge;
    case PictureLoader::Status::NotAPicture:
        break;
    }
    return P::Status::NotAPicture;
}

bool answer(P::Reply reply, const QImage &image)
{
    QList<QRgb> colours;
    if (reply.status == P::Status::Ok && !image.isNull()) {
        colours = image.colorTable();
        reply.width = image.width();
        reply.height = image.height();
        reply.format = int(image.format());
        reply.bytesPerLine = int(image.bytesPerLine());
        reply.colours = int(colours.size());
    }
    if (!P::writeFully(1, &reply, sizeof reply))
        return false;
    if (reply.status != P::Status::Ok || image.isNull())
        return true;
    return P::writeFully(1, colours.constData(), sizeof(QRgb) * size_t(colours.size())) &&
           P::writeFully(1, image.constBits(), size_t(image.sizeInBytes()));
}

bool serve()
{
    P::Request q;
    if (!P::readFully(0, &q, sizeof q) || q.magic != P::Magic || q.pathBytes > 1 << 16)
        return false;
    QByteArray path(q.pathBytes, Qt::Uninitialized);
    if (!P::readFully(0, path.data(), size_t(path.size())))
        return false;
    Sandbox::allow(q.addressSpace, q.seconds);
    const QString file = QFile::decodeName(path);
    P::Reply reply;
    if (q.mode == P::Mode::Thumbnail) {
        const ThumbnailMaker::Result made = ThumbnailMaker::make(file, q.width);
        reply.status = made.ok                   ? P::Status::Ok
                       : QFileInfo::exists(file) ? P::Status::NotAPicture
                                                 : P::Status::Missing;
        reply.pictureWidth = made.pictureSize.width();
        reply.pictureHeight = made.pictureSize.height();
        reply.fromExif = made.fromExif ? 1 : 0;
        return answer(reply, made.image);
    }
    if (q.mode == P::Mode::Size) {
        // By the header where it tells; else by decoding, at the least size the reader allows.
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(true);
        QSize size = QFileInfo(file).isFile() ? PictureLimit::claimedSize(reader) : QSize();
        if (size.isValid() && reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        if (!size.isValid())
            size = PictureLoader::read(file, QSize(1, 1)).pictureSize;
        reply.status = size.isValid() && !size.isEmpty() ? P::Status::Ok
                       : QFileInfo::exists(file)         ? P::Status::NotAPicture
                                                         : P::Status::Missing;
        reply.pictureWidth = size.width();
        reply.pictureHeight = size.height();
        return answer(reply, QImage());
    }
    const QSize limit(q.width, q.height);
    const PictureLoader::Result loaded = PictureLoader::read(file, limit);
    reply.status = loaded.image.isNull() && loaded.status == PictureLoader::Status::Ok
                       ? P::Status::NotAPicture
                       : statusOf(loaded.status);
    reply.pictureWidth = loaded.pictureSize.width();
    reply.pictureHeight = loaded.pictureSize.height();
    return answer(reply, loaded.image);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!Sandbox::limit(HardAddressSpace, HardSeconds))
        return 2;
    QCoreApplication app(argc, argv);
    // The program's own formats come from the plugin beside it.
    QCoreApplication::addLibraryPath(QCoreApplication::applicationDirPath());
    QImageReader::setAllocationLimit(PictureLimit::readerAllocationLimit());
    PictureLoader::decodeHere();
    // The readers are loaded while files may still be opened as the loader likes.
    QImageReader::supportedImageFormats();
    if (!Sandbox::forbid())
        return 3;
    while (serve()) {
    }
    return 0;
}

// velisto-picture preview|viewer|thumbnail|batch|convert|static FILE [WxH]: decodes FILE as that
// part of the program does and prints the outcome (convert: the batch conversion to WxH;
// thumbnail: at most W pixels a side); velisto-picture here FILE [WxH]: the preview's decode done
// in this process whatever the format, as every picture was read before the decoder process;
// velisto-picture write FOLDER: writes the huge-header files there.
#include "hugepictures.h"

#include "imaging/batch/picturedecoder.h"
#include "imaging/decoderclient.h"
#include "imaging/formats/pluginfolder.h"
#include "imaging/picturelimit.h"
#include "imaging/pictureloader.h"
#include "wallpaper/wallpaperpicture.h"

#include <QCoreApplication>
#include <QImageReader>
#include <cstdio>

// The first argument picks a mode, and each decode mode prints a status and sizes on one line.
// Exit codes: 0 on success, 1 when a write fails, 2 for a short command line or an unknown mode.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // As Brenvik sets it.
    QImageReader::setAllocationLimit(PictureLimit::readerAllocationLimit());
    PluginFolder::putFirst(QStringLiteral(VELISTO_APPDIR));
    const QStringList args = app.arguments();
    // Each write gives back a path, and an empty one means failure. Because of the && chain, the
    // first failure skips the remaining writes.
    if (args.size() == 3 && args.at(1) == QLatin1String("write")) {
        const QString folder = args.at(2);
        bool ok = !HugePictures::write(folder, QStringLiteral("tiny.gif"), HugePictures::tinyGif())
                       .isEmpty();
        ok = ok && !HugePictures::write(folder, QStringLiteral("slow.gif"), HugePictures::slowGif())
                        .isEmpty();
        ok = ok && !HugePictures::write(folder, QStringLiteral("30000x20000.jpg"),
                                        HugePictures::jpegClaiming(QSize(30000, 20000)))
                        .isEmpty();
        ok = ok && !HugePictures::write(folder, QStringLiteral("16000x16000.png"),
                                        HugePictures::blackPng(QSize(16000, 16000)))
                        .isEmpty();
        return ok ? 0 : 1;
    }
    // Three arguments are needed from here on. A write command with a fourth argument does not
    // reach the branch above and later ends as an unknown mode.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: velisto-picture "
                             "preview|viewer|thumbnail|batch|convert|static|here FILE [WxH]\n"
                             "       velisto-picture write FOLDER\n");
        return 2;
    }
    const QString mode = args.at(1), path = args.at(2);
    // The box defaults to 1920x1080. "800x600" splits into 800 and 600, while "800" alone gives
    // one part and keeps the default.
    QSize box(1920, 1080);
    if (args.size() > 3) {
        const QStringList wh = args.at(3).split(QLatin1Char('x'));
        if (wh.size() == 2)
            box = QSize(wh.at(0).toInt(), wh.at(1).toInt());
    }
    if (mode == QLatin1String("preview")) {
        // The preview decode is bounded by the box; the viewer decode below is called with no box.
        const PictureLoader::Result r = PictureLoader::load(path, box);
        std::printf("status %d picture %dx%d decoded %dx%d\n", int(r.status), r.pictureSize.width(),
                    r.pictureSize.height(), r.image.width(), r.image.height());
    } else if (mode == QLatin1String("here")) {
        const PictureLoader::Result r = PictureLoader::read(path, box);
        std::printf("status %d picture %dx%d decoded %dx%d\n", int(r.status), r.pictureSize.width(),
                    r.pictureSize.height(), r.image.width(), r.image.height());
    } else if (mode == QLatin1String("viewer")) {
        const PictureLoader::Result r = PictureLoader::load(path);
        std::printf("status %d picture %dx%d decoded %dx%d\n", int(r.status), r.pictureSize.width(),
                    r.pictureSize.height(), r.image.width(), r.image.height());
    } else if (mode == QLatin1String("thumbnail")) {
        // Only the width is used, as both sides: "640x480" asks for a 640x640 bound.
        const DecoderClient::Result r = DecoderClient::decode(path, QSize(box.width(), box.width()),
                                                              DecoderClient::Mode::Thumbnail);
        std::printf("status %d picture %dx%d decoded %dx%d\n", int(r.status), r.pictureSize.width(),
                    r.pictureSize.height(), r.image.width(), r.image.height());
    } else if (mode == QLatin1String("convert")) {
        // The callback bounds each side separately: an own size of 4000x3000 with the default box
        // gives 1920x1080.
        const PictureDecoder::Result r =
            PictureDecoder::decode(path, [box](QSize own) { return own.boundedTo(box); });
        std::printf("status %d picture %dx%d decoded %dx%d\n", int(r.status), r.pictureSize.width(),
                    r.pictureSize.height(), r.picture.width(), r.picture.height());
    } else if (mode == QLatin1String("batch")) {
        const PictureDecoder::Result r = PictureDecoder::decode(path);
        std::printf("status %d picture %dx%d decoded %dx%d\n", int(r.status), r.pictureSize.width(),
                    r.pictureSize.height(), r.picture.width(), r.picture.height());
    } else if (mode == QLatin1String("static")) {
        const QImage image = WallpaperPicture::load(path);
        std::printf("decoded %dx%d\n", image.width(), image.height());
    } else {
        // An unknown mode exits without the usage text and without ending decoders.
        return 2;
    }
    // The waiting decoders are ended and reaped, so that their peak counts in the process's.
    DecoderClient::endAll();
    return 0;
}

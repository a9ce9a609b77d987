#include "formatplugin.h"

#include "formathandler.h"
#include "pngchunks.h"

QImageIOPlugin::Capabilities FormatPlugin::capabilities(QIODevice *device,
                                                        const QByteArray &format) const
{
    // Without a device Qt asks which formats can be read at all: those of the keys.
    if (!device) {
        static const QByteArrayList keys = {"iff", "lbm", "gem", "img", "cut", "mac",
                                            "msp", "art", "pic", "hrz", "ras", "tga",
                                            "dib", "emf", "rle", "wmf", "wpg", "pcx"};
        return keys.contains(format.toLower()) ? Capabilities(CanRead) : Capabilities();
    }
    // A damaged PNG is taken here, where reading it fails, rather than by Qt's reader, which
    // would first reserve what its chunks claim.
    if (PngChunks::claimMoreThanTheFileHolds(device))
        return CanRead;
    // With one, the content decides, whatever the name or the format asked for says.
    if (FormatHandler::detect(device, format) == FormatDetector::Kind::None)
        return {};
    return CanRead;
}

QImageIOHandler *FormatPlugin::create(QIODevice *device, const QByteArray &format) const
{
    auto *handler = new FormatHandler(format);
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}

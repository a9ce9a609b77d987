// velisto-batch convert FILE...          writes FILE's NEW3 JPEG copy at its own size
// velisto-batch resize HEIGHT FILE...    writes FILE's NEW1 JPEG copy HEIGHT pixels high
// Through the same engine as the program's conversion commands, with the options page's first
// settings (quality 80, no smoothing, slow transform, best coding). The harness of
// compare-batch.

#include "imaging/batch/pictureconversion.h"
#include "imaging/formats/pluginfolder.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The program's picture formats, from the program folder.
    PluginFolder::putFirst(QStringLiteral(VELISTO_APPDIR));
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || (args[0] != "convert" && args[0] != "resize")) {
        std::fprintf(stderr, "usage: velisto-batch convert FILE... | resize HEIGHT FILE...\n");
        return 2;
    }
    const bool resize = args.takeFirst() == "resize";
    std::optional<ConversionRules::Resize> size;
    if (resize) {
        bool ok = false;
        const double height = args.takeFirst().toDouble(&ok);
        if (!ok || height < 1) {
            std::fprintf(stderr, "velisto-batch: the height must be a number of pixels\n");
            return 2;
        }
        size = ConversionRules::Resize{ConversionRules::Resize::Side::Height, height};
    }
    PictureConversion conversion;
    const PictureConversion::Outcome outcome = conversion.run(
        args, resize ? QStringLiteral("NEW1") : QStringLiteral("NEW3"), JpegOptions(), size);
    if (outcome.failure != PictureConversion::Failure::None) {
        std::fprintf(stderr, "velisto-batch: failed at %s\n", qPrintable(outcome.failedPath));
        return 1;
    }
    std::printf("%d\n", outcome.written);
    return 0;
}

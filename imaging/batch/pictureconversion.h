#pragma once

#include "conversionrules.h"

#include "imaging/jpegoptions.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The engine of the two conversion jobs: each source is decoded (shrunk straight from the JPEG
// data when resizing down), written as a JPEG copy next to it and offered to the wallpaper list,
// in the order given. Decoding and encoding run on a worker per core, a file or two ahead; files
// are written and offered strictly in order, and the first failure ends the run with
// everything written before it kept and nothing after it. The workers decode into memory passed
// on from one picture to the next, and freed memory stays with the process while a run lasts.
class PictureConversion
{
public:
    enum class Failure { None, Unreadable, Unwritable, TooLarge };
    struct Outcome {
        int written = 0;
        Failure failure = Failure::None;
        QString failedPath;
    };

    // AddToList of the current wallpaper list, for each copy written.
    std::function<void(const QString &target)> addToList;
    // After each file: the share done, 0 to 100.
    std::function<void(double percent)> progress;
    // Each picture written, with its own size (the main image box keeps the last one).
    std::function<void(const QImage &picture, QSize pictureSize)> showPicture;

    // tag "NEW3" for conversion, "NEW1" for resizing (with a size).
    Outcome run(const QStringList &paths, const QString &tag, const JpegOptions &options,
                const std::optional<ConversionRules::Resize> &resize = std::nullopt);
};

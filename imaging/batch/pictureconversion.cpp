#include "pictureconversion.h"

#include "core/base/backgroundwork.h"
#include "core/base/savedfile.h"

#include "batchtarget.h"
#include "picturedecoder.h"

#include "imaging/jpegwriter.h"

namespace
{

struct Prepared {
    PictureConversion::Failure failure = PictureConversion::Failure::None;
    QImage picture;
    QSize pictureSize;
    QByteArray jpeg;
};

} // namespace

PictureConversion::Outcome
PictureConversion::run(const QStringList &paths, const QString &tag, const JpegOptions &options,
                       const std::optional<ConversionRules::Resize> &resize)
{
    auto prepare = [&paths, &options, &resize](int i) {
        Prepared p;
        std::function<QSize(QSize)> sizeFor;
        if (resize)
            sizeFor = [&resize](QSize own) { return ConversionRules::resizedSize(own, *resize); };
        PictureDecoder::Result decoded = PictureDecoder::decode(paths.at(i), sizeFor);
        if (decoded.status == PictureDecoder::Status::SizeRefused) {
            p.failure = Failure::TooLarge;
            return p;
        }
        if (decoded.status != PictureDecoder::Status::Ok) {
            p.failure = Failure::Unreadable;
            return p;
        }
        p.jpeg = JpegWriter::encode(decoded.picture, options);
        if (p.jpeg.isEmpty()) {
            p.failure = Failure::Unwritable;
            return p;
        }
        p.picture = std::move(decoded.picture);
        p.pictureSize = decoded.pictureSize;
        return p;
    };

    Outcome outcome;
    const int count = int(paths.size());
    BackgroundWork<Prepared> work(count, prepare);
    for (int i = 0; i < count; ++i) {
        Prepared p = work.take(i);
        const QString target = BatchTarget::path(paths.at(i), tag);
        if (p.failure == Failure::None && !SavedFile::write(target, p.jpeg))
            p.failure = Failure::Unwritable;
        if (p.failure != Failure::None) {
            outcome.failure = p.failure;
            outcome.failedPath = paths.at(i);
            return outcome;
        }
        ++outcome.written;
        if (showPicture)
            showPicture(p.picture, p.pictureSize);
        if (addToList)
            addToList(target);
        if (progress)
            progress(float(i + 1) / float(count) * 100.0f);
    }
    return outcome;
}

/*
 * Runs one batch. A BackgroundWork job per path decodes the file through PictureDecoder, resizing
 * when asked, and encodes it with JpegWriter. The calling thread takes the results in path order
 * and writes each one with SavedFile to BatchTarget's path for the tag. It then calls showPicture,
 * addToList and progress when they are set. A MemoryReuse and a PictureBuffers pool live for the
 * whole run, so memory passes from one file to the next.
 */
#include "pictureconversion.h"

#include "core/base/backgroundwork.h"
#include "core/base/savedfile.h"

#include "batchtarget.h"
#include "memoryreuse.h"
#include "picturebuffers.h"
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
    // Held until run returns, covering every decode and encode of the batch.
    const MemoryReuse reuse;
    // A worker per core, and two files in line so that a worker never waits for this thread.
    const int threads = QThread::idealThreadCount();
    const int ahead = 2;
    // A block for each picture being made or waiting here, and one for the picture shown.
    PictureBuffers buffers(threads + ahead + 1);
    // Decided once before any job starts: whether workers keep their decoded pictures at all.
    const bool keepPictures = bool(showPicture);
    auto prepare = [&paths, &options, &resize, &buffers, keepPictures](int i) {
        Prepared p;
        std::function<QSize(QSize)> sizeFor;
        // Without a resize, sizeFor stays empty and the decoder keeps each picture's own size.
        if (resize)
            sizeFor = [&resize](QSize own) { return ConversionRules::resizedSize(own, *resize); };
        PictureDecoder::Result decoded = PictureDecoder::decode(paths.at(i), sizeFor, &buffers);
        // SizeRefused comes from resizedSize giving an empty size, which is reported as TooLarge.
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
        // Without anyone to show it to, the picture's memory goes straight back to the pool.
        if (keepPictures)
            p.picture = std::move(decoded.picture);
        // The own size is kept even when the picture itself is dropped.
        p.pictureSize = decoded.pictureSize;
        return p;
    };

    Outcome outcome;
    const int count = int(paths.size());
    BackgroundWork<Prepared> work(count, prepare, threads, ahead);
    for (int i = 0; i < count; ++i) {
        Prepared p = work.take(i);
        const QString target = BatchTarget::path(paths.at(i), tag);
        // Writing happens only on this thread, in path order, and only for a successfully encoded
        // file.
        if (p.failure == Failure::None && !SavedFile::write(target, p.jpeg))
            p.failure = Failure::Unwritable;
        // Files before this one stay written; none after it are written by this run.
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

/*
 * Runs one effect over a list of files in order, using the viewer as the working surface. Each
 * file is decoded through BackgroundWork, shown in the viewer and changed there. The result is
 * read back from the viewer and written as a tagged JPEG copy, so what is written is whatever the
 * viewer holds after the effect.
 */
#include "batcheffects.h"

#include "batchtarget.h"
#include "picturedecoder.h"

#include "core/base/backgroundwork.h"
#include "imaging/jpegwriter.h"
#include "imaging/viewer/viewercontroller.h"

BatchEffects::Outcome BatchEffects::run(const QStringList &paths, int effect)
{
    Outcome outcome;
    const int count = int(paths.size());
    for (int i = 0; i < count; ++i) {
        const QString &path = paths.at(i);
        // fail records the file that stopped the run and returns the outcome with the count of
        // copies written so far.
        auto fail = [&] {
            outcome.failed = true;
            outcome.failedPath = path;
            return outcome;
        };
        PictureDecoder::Result decoded = BackgroundWork<PictureDecoder::Result>::run(
            [&path] { return PictureDecoder::decode(path); });
        if (decoded.status != PictureDecoder::Status::Ok)
            return fail();
        m_viewer.showPicture(decoded.picture);
        // The decoded image is released once the viewer has it, so this function holds no
        // reference to the pixels while the effect runs.
        decoded.picture = QImage();
        if (repaintViewer)
            repaintViewer();
        // An effect of 0 or below skips the effect frame and writes the picture as decoded.
        if (effect >= 1 && !m_viewer.applyEffect(effect))
            return fail();
        if (repaintViewer)
            repaintViewer();
        // The copy is the picture at its own size with the viewer's own JPEG settings.
        const QImage result = m_viewer.picture();
        const QString target = BatchTarget::path(path, tag());
        const bool written = BackgroundWork<bool>::run(
            [&] { return JpegWriter::write(result, target, JpegOptions()); });
        if (!written)
            return fail();
        ++outcome.written;
        if (addToList)
            addToList(target);
        // With 4 files, progress reports 25, 50, 75 and 100.
        if (progress)
            progress(float(i + 1) / float(count) * 100.0f);
    }
    return outcome;
}

#pragma once

#include "progresssink.h"

#include <QImage>
#include <QString>

namespace velisto
{

// The frame around every effect of the viewer (the batch jobs run theirs through the viewer):
// the undo picture, the PictureModified flag and the progress bar. The pixel work itself is in
// effects::apply().
class EffectFrame : private ProgressSink
{
public:
    // appDir is the folder for the negative's Invert.bmp; progress may be null.
    explicit EffectFrame(QString appDir = {}, ProgressSink *progress = nullptr);

    void setProgressSink(ProgressSink *progress) { m_progress = progress; }

    // Runs effect n (1..16) on the shown picture and returns the picture to show instead. The
    // shown picture becomes the undo picture, PictureModified turns true and the bar ends
    // empty. seed drives diffusion's generator. For any other n, or when there is no memory for
    // the result, nothing changes and the shown picture comes back.
    QImage apply(int n, const QImage &shown, quint64 seed = 0);

    // A flip keeps the picture from before it for undo as well; it leaves PictureModified.
    void keepForUndo(const QImage &before) { m_undo = before; }

    // The picture from before the most recent effect or flip, which both undo commands show
    // again (one level, no redo); null before the first effect or flip.
    const QImage &undoPicture() const { return m_undo; }

    bool pictureModified() const { return m_modified; }
    void setPictureModified(bool modified) { m_modified = modified; }

private:
    // Forwards to the bar only what changes it.
    void showProgress(int percent) override;

    QString m_appDir;
    ProgressSink *m_progress;
    QImage m_undo;
    bool m_modified = false;
    int m_shown = -1;
};

} // namespace velisto

#pragma once

#include "media/mediapipeline.h"
#include "moviesettings.h"
#include "videobox.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <memory>

class QWidget;

namespace velisto::desktophost
{

// One media player object of a page: its box on the monitor window in the back colour, the
// movie inside it keeping its shape, looping and at its volume as the object's settings say.
// Without a window it plays the sound alone (the background music).
class MoviePlayer : public QObject
{
    Q_OBJECT
public:
    // `refusal` non-empty: the file may not be read; the box shows its colour and nothing plays.
    MoviePlayer(QWidget *window, const MovieSettings &settings, const QString &path,
                const QString &refusal, bool sound, QObject *parent = nullptr);
    ~MoviePlayer() override;

    // The area the picture may fill (window coordinates) and the page content above it.
    void setArea(const QRect &area, const QList<QRect> &holes);
    void setHeld(bool held);
    void play();
    void pause();
    void seek(qint64 milliseconds);

    const media::MediaPipeline &pipeline() const { return *m_pipeline; }
    const VideoBox *box() const { return m_box.get(); }
    QString path() const { return m_path; }
    // "starting", "playing", "paused", "ended" or "failed".
    QString stateName() const;

    // The largest rectangle of `video`'s shape inside `area`, centred; a picture only a little
    // larger than the area keeps its own size, centred, its edges cut off by the box.
    static QRect fitted(QSize video, const QRect &area);

Q_SIGNALS:
    void stateChanged();

private:
    void place();

    QString m_path;
    QRect m_area;
    // The box outlives the pipeline that draws into it: members end in reverse order.
    std::unique_ptr<VideoBox> m_box;
    std::unique_ptr<media::MediaPipeline> m_pipeline;
};

} // namespace velisto::desktophost

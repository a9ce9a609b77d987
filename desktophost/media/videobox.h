#pragma once

#include <QColor>
#include <QList>
#include <QRect>

class QWidget;

namespace velisto::desktophost
{

// A movie's box on a monitor window: a plain X child window filled by the X server with the
// back colour, and inside it the window the video sink draws into. Plain X windows, not native
// QWidgets: a native child would turn the page's view into a native window as well, and Qt does
// not paint native children of a window the web view composes. Page content that lies above the
// movie is cut out of the box (X shape), so the page shows through there.
class VideoBox
{
public:
    VideoBox(QWidget *window, const QColor &back);
    ~VideoBox();
    VideoBox(const VideoBox &) = delete;
    VideoBox &operator=(const VideoBox &) = delete;

    bool isValid() const { return m_box != 0; }

    // In the window's coordinates.
    void setGeometry(const QRect &box);
    QRect geometry() const { return m_geometry; }
    void setHoles(const QList<QRect> &holes);
    // In the box's coordinates; empty hides the video window and shows the bare colour.
    void setVideoRect(const QRect &rect);
    QRect videoRect() const { return m_videoRect; }

    unsigned long videoWindow() const { return m_video; }
    // The bounding shape of the box, as the X server holds it (for checks).
    QList<QRect> shape() const;

private:
    void applyShape();

    void *m_connection = nullptr;
    quint32 m_box = 0;
    quint32 m_video = 0;
    QRect m_geometry;
    QRect m_videoRect;
    QList<QRect> m_holes;
    bool m_videoMapped = false;
};

} // namespace velisto::desktophost

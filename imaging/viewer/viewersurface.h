#pragma once

#include <QImage>
#include <QString>

// What the viewer's commands need of its window: the image box, the preview routine and the
// window's layout. The window implements it; the commands stay free of widgets.
class ViewerSurface
{
public:
    virtual ~ViewerSurface() = default;

    // The image box's picture at its own size (null when it holds none).
    virtual QImage picture() const = 0;
    // Puts a picture into the image box and shows the box instead of a movie or page.
    virtual void setPicture(const QImage &picture) = 0;
    // False when the box refuses the factor; the zoom then stays.
    virtual bool setZoom(double zoom) = 0;
    // The preview routine: picture, movie or page; the end-of-list page for "". The picture is
    // read meanwhile; the call returns at once.
    virtual void openFile(const QString &path) = 0;
    // Waits, the window painting, until the file opened last is on show: a command must act on
    // the picture of the file the viewer names, not on the one before it.
    virtual void waitUntilShown() = 0;
    virtual void layOut() = 0;
    // Paints the window now, while a long job keeps the event loop waiting.
    virtual void repaintNow() = 0;
    virtual void bringToFront() = 0;
};

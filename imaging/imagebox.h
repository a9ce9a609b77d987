#pragma once

#include "jpegoptions.h"

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <optional>

// Shows one picture at a zoom, sizes itself by the sizing mode and writes the picture as JPEG.
class ImageBox : public QWidget
{
    Q_OBJECT
public:
    enum SizingMode {
        KeepSize = 0,      // the box keeps the size its window gives it
        NaturalSize = 1,   // the box takes the picture's size at the zoom
        HeightFollows = 2, // width as set, height keeps the picture's aspect
        WidthFollows = 3,  // height as set, width keeps the aspect
    };

    explicit ImageBox(QWidget *parent = nullptr);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    // A picture decoded smaller than its own size: the box still reports and sizes by the
    // picture's own size.
    void setPicture(const QImage &picture, QSize pictureSize);
    bool hasPicture() const { return !m_picture.isNull(); }

    int sizingMode() const { return m_sizingMode; }
    void setSizingMode(int mode);

    double zoom() const { return m_zoom; }
    // Refuses a zoom that is not positive or that would make the shown picture larger than
    // 32767 pixels a side; the zoom then stays as it was.
    bool setZoom(double zoom);

    int pictureWidth() const { return m_size.width(); }
    int pictureHeight() const { return m_size.height(); }

    // Sets the width (or height) and lets the other side follow the sizing mode.
    void setBoxWidth(int pixels);
    void setBoxHeight(int pixels);

    JpegOptions jpegOptions() const { return m_jpeg; }
    void setJpegOptions(const JpegOptions &options) { m_jpeg = options; }
    JpegOptions &jpeg() { return m_jpeg; }

    // Writes the shown picture as JPEG, at its own size or scaled to size (pixels).
    bool saveJpeg(const QString &path, QSize size = QSize()) const;

Q_SIGNALS:
    void doubleClicked();
    // A picture (or none) was put into the box.
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applySizing();
    // A picture larger than the box it keeps the size of is dragged (or wheeled) to show the
    // rest; the offset never shows past its edges.
    QSizeF shownSize() const;
    void panTo(QPointF offset);
    void updateCursor();

    QImage m_picture;
    QSize m_size;
    int m_sizingMode = KeepSize;
    double m_zoom = 1.0;
    QPointF m_offset; // where the picture's top left lies in the box, never positive
    std::optional<QPointF> m_dragFrom;
    JpegOptions m_jpeg;
};

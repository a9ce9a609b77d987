#pragma once

#include <QImage>

// The work surface of a slow effect: one pixel read or written at a time, as colour values.
class WorkPicture
{
public:
    explicit WorkPicture(const QImage &picture)
        : m_image(picture.convertToFormat(QImage::Format_RGB32))
    {
    }

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // -1 outside the picture.
    qint32 read(int x, int y) const;
    // Outside the picture nothing changes.
    void write(int x, int y, qint32 colour);

    const QImage &image() const { return m_image; }

private:
    QImage m_image;
};

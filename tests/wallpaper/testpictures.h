#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

// Real picture files for the tests, written by Qt's own writers.
namespace TestPictures
{

// Left half one colour, right half another, so orientation and placement show.
inline QImage halves(QSize size, QColor left, QColor right)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, size.width() / 2, size.height(), left);
    p.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
    return image;
}

inline QString save(const QImage &image, const QString &path, const char *format, int quality = 95)
{
    image.save(path, format, quality);
    return path;
}

// The first part of a file only, as a download cut short leaves it.
inline QString truncated(const QString &source, const QString &path)
{
    QFile in(source);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(bytes.left(bytes.size() / 2));
    return path;
}

inline QString bytes(const QByteArray &content, const QString &path)
{
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(content);
    return path;
}

// Largest difference of any channel, over all pixels; -1 when the sizes differ.
inline int maxDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = qMax(worst, qAbs(qRed(p[col]) - qRed(q[col])));
            worst = qMax(worst, qAbs(qGreen(p[col]) - qGreen(q[col])));
            worst = qMax(worst, qAbs(qBlue(p[col]) - qBlue(q[col])));
        }
    }
    return worst;
}

} // namespace TestPictures

#include "pictureeffects.h"

#include "effectpass.h"

#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace velisto::effects
{

namespace
{

bool writeBmp(const QImage &picture, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "bmp");
    if (!writer.write(picture)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The picture in the file if it is readable and still the size written; else the fallback.
QImage readBack(const QString &path, const QImage &fallback)
{
    QImageReader reader(path, "bmp");
    const QImage read = reader.read();
    if (read.size() != fallback.size())
        return fallback;
    return read.format() == QImage::Format_RGB32 ? read
                                                 : read.convertToFormat(QImage::Format_RGB32);
}

QImage inverted(const QImage &picture)
{
    EffectPass pass(picture);
    if (pass.ready())
        pass.eachPixel(nullptr, [](QRgb p) { return ~p | 0xff000000u; });
    return pass.result();
}

} // namespace

QStringList names()
{
    return {QStringLiteral("浮雕"),     QStringLiteral("锐化"),     QStringLiteral("扩散"),
            QStringLiteral("柔化"),     QStringLiteral("高亮"),     QStringLiteral("减暗"),
            QStringLiteral("冰天雪地"), QStringLiteral("盛夏美景"), QStringLiteral("隔帘窥物"),
            QStringLiteral("碧水连天"), QStringLiteral("一团漆黑"), QStringLiteral("金碧辉煌"),
            QStringLiteral("漫画效果"), QStringLiteral("底片"),     QStringLiteral("灰度"),
            QStringLiteral("黑白")};
}

Kind kind(int n)
{
    switch (n) {
    case 7:
    case 8:
    case 10:
    case 12:
    case 13:
    case 16:
        return Kind::Direct;
    case 14:
        return Kind::File;
    default:
        return Kind::Grid;
    }
}

QImage apply(int n, const QImage &picture, const Options &options)
{
    ProgressSink *const progress = options.progress;
    switch (n) {
    case 1:
        return emboss(picture, progress);
    case 2:
        return sharpen(picture, progress);
    case 3:
        return diffuse(picture, options.seed, progress);
    case 4:
        return soften(picture, progress);
    case 5:
        return brighten(picture, progress);
    case 6:
        return darken(picture, progress);
    case 7:
        return iceAndSnow(picture, progress);
    case 8:
        return summerScene(picture, progress);
    case 9:
        return behindCurtain(picture, progress);
    case 10:
        return waterAndSky(picture, progress);
    case 11:
        return pitchDark(picture, progress);
    case 12:
        return golden(picture, progress);
    case 13:
        return comic(picture, progress);
    case 14:
        return negative(picture, options.appDir);
    case 15:
        return greyscale(picture, progress);
    case 16:
        return blackAndWhite(picture, progress);
    default:
        return picture;
    }
}

QImage negative(const QImage &picture, const QString &appDir)
{
    if (appDir.isEmpty())
        return inverted(picture);
    const QImage before = picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    if (before.isNull())
        return before;
    const QString path = QDir(appDir).filePath(QStringLiteral("Invert.bmp"));
    const QImage base = writeBmp(before, path) ? readBack(path, before) : before;
    const QImage result = inverted(base);
    if (result.isNull() || !writeBmp(result, path))
        return result;
    return readBack(path, result);
}

} // namespace velisto::effects

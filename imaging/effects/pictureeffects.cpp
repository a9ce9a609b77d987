/*
 * Maps effect numbers 1 to 16 to their functions, names and kinds, and makes the negative, which
 * is built in memory or, given a folder, sent through a BMP file there and read back. The
 * inverting helpers flip each pixel's colour bits and keep the pixel opaque.
 */
#include "pictureeffects.h"

#include "bmpfile.h"
#include "channelmath.h"
#include "effectpass.h"
#include "rowbands.h"

#include <QDir>

namespace velisto::effects
{

namespace
{

// The bitwise NOT of each colour.
VELISTO_PIXEL_LOOP void invertRow(const QRgb *in, QRgb *out, int count)
{
    // ~ flips the alpha byte too, so 0xff000000 is OR-ed back in: 0xff102030 gives 0xffefdfcf,
    // each colour byte becoming 255 - C. in and out may be the same row.
    for (int i = 0; i < count; ++i)
        out[i] = ~in[i] | 0xff000000u;
}

QImage inverted(const QImage &picture)
{
    return EffectPass::mapPixels(picture, nullptr, invertRow);
}

void invertInPlace(QImage &picture)
{
    uchar *bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    // Bands of rows run on several threads, each over its own rows only; no meter is given, so
    // nothing is reported.
    RowBands::run(picture.height(), picture.width(), nullptr, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            auto *row = reinterpret_cast<QRgb *>(bits + y * stride);
            invertRow(row, row, picture.width());
        }
    });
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

// Effects 1 to 6, 9, 11 and 15, and every number outside 1..16, are Grid.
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
    // Only diffusion takes the seed and only the negative takes appDir; the negative gets no
    // progress sink.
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
    // A conversion that failed gives a null picture, which is returned as the result.
    if (before.isNull())
        return before;
    const QString path = QDir(appDir).filePath(QStringLiteral("Invert.bmp"));
    // The picture goes out to the file and comes back as the base picture, which is inverted
    // where it lies; the negative goes out again and is read back over itself.
    QImage work;
    if (BmpFile::write(before, path))
        work = BmpFile::read(path);
    // The file's copy is inverted in place only if it came back the same size and as RGB32;
    // otherwise the negative is made from before in memory.
    if (work.size() == before.size() && work.format() == QImage::Format_RGB32)
        invertInPlace(work);
    else
        work = inverted(before);
    // The second trip is skipped when there is no negative or it cannot be written; work then
    // keeps the negative made above.
    if (!work.isNull() && BmpFile::write(work, path))
        BmpFile::readInto(path, work);
    return work;
}

} // namespace velisto::effects

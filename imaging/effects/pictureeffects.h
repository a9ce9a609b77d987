#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace velisto
{

class ProgressSink;

// The sixteen picture effects. Each is a pure function of the picture: it returns a new RGB32
// picture and leaves its argument alone. Any other format is converted to RGB32 first (alpha is
// dropped, palettes, grey and 16-bit channels become 8-bit RGB). An empty picture gives an
// empty one; a null result for a picture that is not empty means there was no memory for it.
//
// W and H are the picture's width and height. A grid effect computes every pixel from the
// picture as it was before the effect, reading column W and row H just past the picture as
// red -1, green 0, blue 0. A direct effect computes each pixel from that pixel alone. Pixels
// outside an effect's columns and rows keep their colour. Fractions round half to even.
namespace effects
{

inline constexpr int count = 16;

enum class Kind { Grid, Direct, File };

// What a caller hands to apply(); each effect takes only what it needs.
struct Options {
    ProgressSink *progress = nullptr;
    // Diffusion's generator.
    quint64 seed = 0;
    // The folder where the negative leaves "Invert.bmp" (the program's writing folder); empty
    // for no file.
    QString appDir;
};

// Runs effect n, 1 to 16 in the order of names(). Any other n returns the picture unchanged.
QImage apply(int n, const QImage &picture, const Options &options = {});

// The names of the effects in menu order, effect 1 first.
QStringList names();

Kind kind(int n);

// 1 浮雕: |C - C(x+1, y+1) + 128| over columns 0..W-1, rows 0..H-1.
QImage emboss(const QImage &picture, ProgressSink *progress = nullptr);
// 2 锐化: round(C + 0.5 * (C - C(x-1, y-1))), limited to 0..255; column 0 and row 0 stay.
QImage sharpen(const QImage &picture, ProgressSink *progress = nullptr);
// 3 扩散: red from (x, y+a), green from (x+b, y), blue from (x+d, y+d), with a, b, d drawn in
// that order from -2..2 for each pixel, columns first; a border two pixels wide stays.
QImage diffuse(const QImage &picture, quint64 seed, ProgressSink *progress = nullptr);
// 4 柔化: round(|sum of the 3 x 3 cells| / 10); column 0 and row 0 stay.
QImage soften(const QImage &picture, ProgressSink *progress = nullptr);
// 5 高亮: |(R + G + B) \ 15 + C|.
QImage brighten(const QImage &picture, ProgressSink *progress = nullptr);
// 6 减暗: |C - 45|.
QImage darken(const QImage &picture, ProgressSink *progress = nullptr);
// 7 冰天雪地: r = round(1.5 |R - G - B|), g = round(1.5 |G - B - r|),
// b = round(1.5 |B - r - g|), each limited to 0..255.
QImage iceAndSnow(const QImage &picture, ProgressSink *progress = nullptr);
// 8 盛夏美景: r = round(|R * R / (B + G + 10) * 128|), b = round(|B * B / (G + r + 10) * 128|),
// g = round(|G * G / (r + b + 10) * 128|); a value above 32767 is brought down by 32767 until it
// is not, then limited to 255.
QImage summerScene(const QImage &picture, ProgressSink *progress = nullptr);
// 9 隔帘窥物: each channel from the angle of the other two, r = f(G / B), g = f(R / B),
// b = f(R / G) with f(a / b) = round(|sin(atan(a / b)) * 125 + 20|); a zero green or blue makes
// both 1 first.
QImage behindCurtain(const QImage &picture, ProgressSink *progress = nullptr);
// 10 碧水连天: r = round((G - B)^2 / 125), g = round((r - B)^2 / 125), b = round((r - g)^2 / 125),
// each limited to 255.
QImage waterAndSky(const QImage &picture, ProgressSink *progress = nullptr);
// 11 一团漆黑: round(|C * C / 256|).
QImage pitchDark(const QImage &picture, ProgressSink *progress = nullptr);
// 12 金碧辉煌: r = round(G * B / 256), g = round(B * r / 256), b = round(r * g / 256).
QImage golden(const QImage &picture, ProgressSink *progress = nullptr);
// 13 漫画效果: r = round(|R * (2G - B + R)| / 256), g = round(|r * (2B - G + r)| / 256),
// b = round(|g * (2B - g + r)| / 256), each limited to 255, then grey at the rounded mean.
QImage comic(const QImage &picture, ProgressSink *progress = nullptr);
// 14 底片: 255 - C. With an appDir it goes through appDir/Invert.bmp as the platform's
// inverting paint did: the picture is written there and read back, inverted, written again and
// read back, and the file is left holding the negative. A file that cannot be written or read
// does not stop the effect: the negative is made in memory all the same.
QImage negative(const QImage &picture, const QString &appDir = {});
// 15 灰度: round(0.3 R + 0.59 G + 0.11 B) in every channel.
QImage greyscale(const QImage &picture, ProgressSink *progress = nullptr);
// 16 黑白: black when r, g and b are all below 200, else white.
QImage blackAndWhite(const QImage &picture, ProgressSink *progress = nullptr);

} // namespace effects
} // namespace velisto

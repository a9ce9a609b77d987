/*
 * Builds RGB32 test pictures pixel by pixel from a colour function, with the alpha byte forced to
 * 0xff. A picture can be one colour throughout or come from a seeded Mersenne Twister. Single
 * pixels are read and written straight through the scan lines.
 */
#include "testpictures.h"

#include <array>
#include <random>

QImage TestPictures::filled(int width, int height, QRgb colour)
{
    return made(width, height, [colour](int, int) { return colour; });
}

QImage TestPictures::made(int width, int height, const std::function<QRgb(int x, int y)> &colourAt)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = colourAt(x, y) | 0xff000000u;
    }
    return picture;
}

QImage TestPictures::random(int width, int height, quint32 seed)
{
    std::mt19937 generator(seed);
    constexpr std::array<int, 8> special = {0, 255, 1, 45, 128, 199, 200, 254};
    const auto channel = [&] {
        // When pick is 0, a quarter of the time, the channel comes from the special list at the
        // cost of a second draw; otherwise it is uniform over 0..255.
        const int pick = int(generator() % 4);
        return pick == 0 ? special[generator() % special.size()] : int(generator() % 256);
    };
    return made(width, height, [&](int, int) {
        // Naming r and g first fixes the order of the draws; order of evaluation among qRgb's
        // arguments is unspecified, so one seed might not give one picture.
        const int r = channel();
        const int g = channel();
        return qRgb(r, g, channel());
    });
}

QRgb TestPictures::at(const QImage &picture, int x, int y)
{
    // Reads the scan line as 32-bit pixels, which matches the RGB32 pictures made here.
    return reinterpret_cast<const QRgb *>(picture.constScanLine(y))[x];
}

void TestPictures::set(QImage &picture, int x, int y, QRgb colour)
{
    reinterpret_cast<QRgb *>(picture.scanLine(y))[x] = colour | 0xff000000u;
}

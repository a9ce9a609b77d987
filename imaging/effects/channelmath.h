#pragma once

#include <QRgb>

#include <algorithm>

// Inline channel arithmetic for the effects' inner loops. Whole-number forms of the rounding
// rule are exact: each equals round half to even of the fraction it stands for.
namespace velisto::channel
{

constexpr int red(QRgb p)
{
    return int((p >> 16) & 0xff);
}

constexpr int green(QRgb p)
{
    return int((p >> 8) & 0xff);
}

constexpr int blue(QRgb p)
{
    return int(p & 0xff);
}

// Channels already within 0..255.
constexpr QRgb pack(int r, int g, int b)
{
    return 0xff000000u | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
}

// How a colour is written: a channel above 255 is taken as 255.
constexpr int limit(int c)
{
    return std::min(c, 255);
}

// round(t / 2): on an odd t, the even one of its two neighbours.
constexpr int halfOf(int t)
{
    const int h = t >> 1;
    return h + (t & h & 1);
}

// round(n / 256) for n >= 0: a remainder of exactly 128 goes to the even quotient.
constexpr int over256(int n)
{
    const int q = n >> 8;
    return q + int((n & 255) + (q & 1) > 128);
}

} // namespace velisto::channel

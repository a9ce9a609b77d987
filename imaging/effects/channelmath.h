#pragma once

#include <QRgb>

#include <algorithm>
#include <cmath>

// Inline channel arithmetic for the effects' inner loops. Whole-number forms of the rounding
// rule are exact: each equals round half to even of the fraction it stands for.

// The pixel loops are built for the x86-64 baseline and again for AVX2 and AVX-512 machines,
// and the loader picks the best the machine runs. Every build gives the same results: whole
// numbers, and double operations that IEEE fixes exactly (the library is built without
// contraction into fused multiply-adds).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) &&       \
    !defined(VELISTO_BASELINE_PIXEL_LOOPS)
#define VELISTO_PIXEL_LOOP                                                                         \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define VELISTO_PIXEL_LOOP
#endif

// A cloned loop inlines a helper built for the baseline only when made to.
#if defined(__GNUC__)
#define VELISTO_INLINE [[gnu::always_inline]] inline
#else
#define VELISTO_INLINE inline
#endif

namespace velisto::channel
{

VELISTO_INLINE constexpr int red(QRgb p)
{
    return int((p >> 16) & 0xff);
}

VELISTO_INLINE constexpr int green(QRgb p)
{
    return int((p >> 8) & 0xff);
}

VELISTO_INLINE constexpr int blue(QRgb p)
{
    return int(p & 0xff);
}

// Channels already within 0..255.
VELISTO_INLINE constexpr QRgb pack(int r, int g, int b)
{
    return 0xff000000u | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
}

// How a colour is written: a channel above 255 is taken as 255.
VELISTO_INLINE constexpr int limit(int c)
{
    return std::min(c, 255);
}

// round(t / 2): on an odd t, the even one of its two neighbours.
VELISTO_INLINE constexpr int halfOf(int t)
{
    const int h = t >> 1;
    return h + (t & h & 1);
}

// round(v), half to even.
VELISTO_INLINE int nearest(double v)
{
    return int(std::rint(v));
}

// round(n / 256) for n >= 0: a remainder of exactly 128 goes to the even quotient.
VELISTO_INLINE constexpr int over256(int n)
{
    const int q = n >> 8;
    return q + int((n & 255) + (q & 1) > 128);
}

// out[i] = Pixel(in[i]) for a row; inlined into each effect's own cloned loop.
template <QRgb (*Pixel)(QRgb)> VELISTO_INLINE void mapRow(const QRgb *in, QRgb *out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = Pixel(in[i]);
}

} // namespace velisto::channel

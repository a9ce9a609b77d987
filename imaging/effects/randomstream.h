#pragma once

#include <QtGlobal>

namespace velisto
{

// A seeded stream of uniform 21-bit numbers in which the n-th number is a function of the seed
// and n alone. Work split across threads can take its numbers out of order and still draw the
// same sequence as one walk from the start. Numbers come in threes from one 64-bit SplitMix64
// output (a Weyl sequence through a strong mix): number 3p + k is its k-th 21-bit field from
// the top.
class RandomStream
{
public:
    static constexpr int bits = 21;

    explicit RandomStream(quint64 seed) : m_seed(seed) {}

    // The n-th number, counting from 0.
    quint32 at(quint64 n) const { return field(mix(n / 3), int(n % 3)); }

    // The next number of a walk from the start.
    quint32 next() { return at(m_next++); }

    // floor(5 * u - 2) for u = number / 2^21 in [0, 1): one of -2, -1, 0, 1, 2. Exact in whole
    // numbers, since 5 * u - 2 is exact in double precision.
    static int offsetOf(quint32 number) { return int((number * 5) >> bits) - 2; }
    int offsetAt(quint64 n) const { return offsetOf(at(n)); }

    // Numbers 3p, 3p + 1 and 3p + 2 as offsets, from a single mix.
    [[gnu::always_inline]] void offsetsOfTriple(quint64 p, int &first, int &second,
                                                int &third) const
    {
        const quint64 z = mix(p);
        first = offsetOf(field(z, 0));
        second = offsetOf(field(z, 1));
        third = offsetOf(field(z, 2));
    }

private:
    [[gnu::always_inline]] quint64 mix(quint64 p) const
    {
        quint64 z = m_seed + (p + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    [[gnu::always_inline]] static quint32 field(quint64 z, int k)
    {
        return quint32(z >> (64 - bits * (k + 1))) & ((1u << bits) - 1);
    }

    quint64 m_seed;
    quint64 m_next = 0;
};

} // namespace velisto

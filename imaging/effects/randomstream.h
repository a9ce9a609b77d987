#pragma once

#include <QtGlobal>

namespace velisto
{

// A seeded stream of uniform 32-bit numbers in which the n-th number is a function of the seed
// and n alone. Work split across threads can take its numbers out of order and still draw the
// same sequence as one walk from the start.
class RandomStream
{
public:
    explicit RandomStream(quint64 seed) : m_seed(seed) {}

    // The n-th number, counting from 0: SplitMix64, a Weyl sequence through a strong mix.
    [[gnu::always_inline]] quint32 at(quint64 n) const
    {
        quint64 z = m_seed + (n + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return quint32(z >> 32);
    }

    // The next number of a walk from the start.
    quint32 next() { return at(m_next++); }

    // floor(5 * u - 2) for u = at(n) / 2^32 in [0, 1): one of -2, -1, 0, 1, 2. Exact in whole
    // numbers, since 5 * u - 2 is exact in double precision.
    [[gnu::always_inline]] int offsetAt(quint64 n) const
    {
        return int((quint64(at(n)) * 5) >> 32) - 2;
    }

private:
    quint64 m_seed;
    quint64 m_next = 0;
};

} // namespace velisto

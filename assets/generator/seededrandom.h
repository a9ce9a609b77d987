#pragma once

#include <QtGlobal>
#include <random>

// Repeatable randomness: the engine's output is fixed by the standard, and the conversions
// below do not depend on a library's distributions, so every build draws the same pictures.
class SeededRandom
{
public:
    explicit SeededRandom(quint32 seed) : m_engine(seed) {}

    double unit() { return m_engine() / 4294967296.0; } // [0, 1)
    double range(double low, double high) { return low + (high - low) * unit(); }
    // Roughly normal around 0 with deviation 1, from four uniform draws.
    double bell() { return (unit() + unit() + unit() + unit() - 2.0) * 1.7320508; }

private:
    std::mt19937 m_engine;
};

#pragma once

#include "randomdraw.h"

#include <chrono>
#include <random>

// Numbers in [0, 1) at single precision from a generator seeded from the clock.
class ClockRandom : public RandomDraw
{
public:
    ClockRandom()
        : m_engine(std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()))
    {
    }

    // 24 random bits over 2^24: never 1, which floor(n * x) could not take.
    float draw() override { return float(m_engine() >> 8) * (1.0f / 16777216.0f); }

private:
    std::mt19937 m_engine;
};

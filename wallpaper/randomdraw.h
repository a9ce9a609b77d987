#pragma once

// A source of numbers x in [0, 1) for the wallpaper picks.
class RandomDraw
{
public:
    virtual ~RandomDraw() = default;
    virtual float draw() = 0;
};

#pragma once

namespace velisto
{

// The arithmetic of a progress bar: a value clamped to [low, high] makes the bar
// (value - low) * unit twips wide.
struct ProgressScale {
    double high = 100;
    double low = 0;
    int unit = 0;

    // A bar that is full at 100 across a window innerWidthTwips wide: the rounded width \ 100.
    static ProgressScale forWindow(double innerWidthTwips);

    double clamp(double value) const;
    double barWidth(double value) const;
};

} // namespace velisto

#include "progressscale.h"

#include "pixelcolour.h"

namespace velisto
{

ProgressScale ProgressScale::forWindow(double innerWidthTwips)
{
    // Rounded half to even, then divided as integers: 1450.5 twips gives 1450 and a unit of 14.
    return {100, 0, roundHalfEven(innerWidthTwips) / 100};
}

double ProgressScale::clamp(double value) const
{
    if (value > high)
        return high;
    if (value < low)
        return low;
    return value;
}

double ProgressScale::barWidth(double value) const
{
    // With unit 14, a value of 50 gives 700 twips and 150 is held at 1400.
    return (clamp(value) - low) * unit;
}

} // namespace velisto

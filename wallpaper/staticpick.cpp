/*
 * Picks the static list's next row, either at random or in order.
 */
#include "staticpick.h"

#include <cmath>

int StaticPick::row(bool inOrder, int count, int lastIndex, float x)
{
    if (!inOrder)
        return int(std::floor(float(count) * x));
    if (lastIndex + 2 > count)
        return 0;
    return lastIndex + 1;
}

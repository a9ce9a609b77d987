#pragma once

// Which row of the static list the next static wallpaper comes from.
class StaticPick
{
public:
    // Random: floor(n * x) with x in [0, 1). In order: the row after lastIndex, back to 0 past
    // the end. The row may lie outside the list (an empty list, an edited negative index); the
    // caller then has nothing to load.
    static int row(bool inOrder, int count, int lastIndex, float x);
};

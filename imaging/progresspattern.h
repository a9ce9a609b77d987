#pragma once

#include <QImage>

// The picture the progress bars are filled with (picturetemp), and how many copies of it a bar
// takes side by side.
class ProgressPattern
{
public:
    // The pattern at the screen's size of 1455 x 270 twips.
    static QImage tile();

    // A bar barWidth wide takes barWidth \ tileWidth + 1 copies, the first at x 0: the last copy
    // may reach past the bar's end.
    static int copies(int barWidth, int tileWidth);
};

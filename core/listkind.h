#pragma once

#include <QtGlobal>

// The three stored wallpaper lists. The settings file keeps the number, in 8 bits.
enum class ListKind : quint8 {
    Static = 0,    // pictures put on the desktop one at a time
    Slideshow = 1, // pictures the active page shows in turn
    Movie = 2,     // movies and Flash the active page plays
};

#pragma once

#include <QImage>

// The skin of the program's own window frame and controls. Pixel sizes and cell orders are what
// the frame and the controls cut from them; RGB(255, 0, 255) marks the pixels the frame cuts out
// of a window's shape.
namespace SkinArt
{

enum class Look { Active, Inactive };

QImage leftBorder(Look look);            // 5 x 31, stretched down the left side
QImage rightBorder(Look look);           // 5 x 31
QImage title(Look look, bool maximized); // 66 x 29, 5-pixel ends kept, middle stretched
QImage bottomBorder(Look look);          // 49 x 5, stretched along the bottom
QImage titleButtonStrip(int kind);       // 84 x 21: normal, hover, pressed, disabled;
                                         // kind 0 close, 1 maximise, 2 minimise, 3 restore
QImage pushButtonStrip();                // 90 x 21: normal, pressed, disabled, hover, marked
QImage checkBoxStrip();                  // 192 x 16: four faces for each value 0, 1, 2

} // namespace SkinArt

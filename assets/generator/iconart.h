#pragma once

#include <QImage>

// The program's icon: a framed landscape picture with a second one behind it.
namespace IconArt
{

QImage programIcon(int size); // square, transparent around the pictures

} // namespace IconArt

#pragma once

#include <QByteArray>
#include <QImage>

// The program's icon: a framed landscape picture with a second one behind it.
namespace IconArt
{

QImage programIcon(int size); // square, transparent around the pictures
QByteArray programIconSvg();  // the same drawing as a scalable picture, the size of 64 px

} // namespace IconArt

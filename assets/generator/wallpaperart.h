#pragma once

#include <QImage>
#include <QSize>

// The sample wallpapers that come with the program, drawn at any size with fixed seeds.
namespace WallpaperArt
{

QImage duskHills(QSize size);   // layered hills under a glowing evening sky
QImage silkWaves(QSize size);   // abstract flowing ribbons of light
QImage starryNight(QSize size); // the Milky Way over a mountain ridge with pines

} // namespace WallpaperArt

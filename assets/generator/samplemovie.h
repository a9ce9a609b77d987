#pragma once

#include <QByteArray>

// The sample Flash movie: a sun rising and setting over two hills under a twinkling sky.
namespace SampleMovie
{

QByteArray make();

} // namespace SampleMovie

#pragma once

#include "imaging/effects/pictureeffects.h"

#include <QImage>

#include <functional>

// Small pictures made pixel by pixel for the effect tests.
class TestPictures
{
public:
    static QImage filled(int width, int height, QRgb colour);
    static QImage made(int width, int height, const std::function<QRgb(int x, int y)> &colourAt);
    // Channels mostly uniform, with 0, 255 and the effects' thresholds mixed in often enough to
    // reach every branch.
    static QImage random(int width, int height, quint32 seed);

    static QRgb at(const QImage &picture, int x, int y);
    static void set(QImage &picture, int x, int y, QRgb colour);
};

// Options for effects::apply() without a folder for the negative's file.
inline velisto::effects::Options withOptions(velisto::ProgressSink *progress, quint64 seed = 0)
{
    velisto::effects::Options options;
    options.progress = progress;
    options.seed = seed;
    return options;
}

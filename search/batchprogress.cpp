#include "batchprogress.h"

#include "imaging/batch/batchwindow.h"
#include "imaging/progressstrip.h"

#include <algorithm>
#include <cmath>

BatchProgress::BatchProgress(BatchWindow &window) : m_window(window)
{
}

void BatchProgress::setCaption(const QString &caption)
{
    if (caption != m_window.caption())
        m_window.setCaption(caption);
}

void BatchProgress::showWindow()
{
    m_window.showWindow();
}

void BatchProgress::setPercent(double percent)
{
    // The window repaints with every value it is given; give it only those that move the bar
    // by a pixel.
    const double clamped = std::clamp(percent, 0.0, 100.0);
    const int width = std::max(1, m_window.progressBar()->width());
    const int pixels = int(std::lround(clamped / 100.0 * width));
    if (pixels == m_shownPixels && clamped != 0 && clamped != 100)
        return;
    m_shownPixels = pixels;
    m_window.setProgress(clamped);
}

void BatchProgress::hideEffectControls()
{
    m_window.setEffectControlsVisible(false);
}

void BatchProgress::repaintNow()
{
    // The batch window paints when the filter's walk gives the event loop its turn.
}

void BatchProgress::closeWindow()
{
    m_window.unload();
    m_shownPixels = -1;
}

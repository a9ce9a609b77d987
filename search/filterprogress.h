#pragma once

#include <QString>

// The window that shows the size filter's progress. The batch window serves as one; so does the
// search's own small progress window.
class FilterProgress
{
public:
    virtual ~FilterProgress() = default;

    virtual void setCaption(const QString &caption) = 0;
    // Shows the window, not modal.
    virtual void showWindow() = 0;
    virtual void setPercent(double percent) = 0;
    // The batch window's effect list and start button have no use while filtering.
    virtual void hideEffectControls() = 0;
    // Called at every row; the walk gives the event loop its turn every few rows, so a window
    // need only paint here what must show at once.
    virtual void repaintNow() = 0;
    virtual void closeWindow() = 0;
};

/*
 * BatchProgress passes the size filter's progress calls on to a BatchWindow that it refers to but
 * does not own.
 */
#pragma once

#include "filterprogress.h"

class BatchWindow;

// The batch window as the size filter's progress window.
class BatchProgress : public FilterProgress
{
public:
    explicit BatchProgress(BatchWindow &window);

    void setCaption(const QString &caption) override;
    void showWindow() override;
    void setPercent(double percent) override;
    void hideEffectControls() override;
    void repaintNow() override;
    void closeWindow() override;

private:
    BatchWindow &m_window;
    // -1 stands for nothing shown yet, so the first setPercent after construction or closeWindow
    // always reaches the window.
    int m_shownPixels = -1;
};

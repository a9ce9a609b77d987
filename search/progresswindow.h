#pragma once

#include "filterprogress.h"

#include <QWidget>

class QProgressBar;
class SkinnedFrame;

// A small fixed window with a progress bar: the size filter's progress window until the batch
// window takes that place.
class ProgressWindow : public QWidget, public FilterProgress
{
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    QProgressBar *bar() const { return m_bar; }     // ProgressBar1
    SkinnedFrame *frame() const { return m_frame; } // xp_canvas1
    double percent() const { return m_percent; }

    void setCaption(const QString &caption) override;
    void showWindow() override;
    void setPercent(double percent) override;
    void hideEffectControls() override {}
    void repaintNow() override;
    void closeWindow() override;

private:
    SkinnedFrame *m_frame;
    QProgressBar *m_bar;
    double m_percent = 0;
    int m_paintedValue = -1;
};

/*
 * A frameless tool window that holds a skinned frame with one progress bar and serves as a
 * FilterProgress. Percentages are clamped to 0..100 and scaled onto the bar's BarSteps steps.
 * repaintNow() paints at once only when the bar's value differs from the last value it painted,
 * and closeWindow() resets that memory.
 */
#include "progresswindow.h"

#include "chrome/skinnedframe.h"
#include "core/base/twips.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace
{

// Finer than 100 steps, so the bar moves by tenths of a percent.
constexpr int BarSteps = 1000;

} // namespace

ProgressWindow::ProgressWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool),
      m_frame(new SkinnedFrame(this)), m_bar(new QProgressBar)
{
    setObjectName(QStringLiteral("C"));
    // Showing or hiding this window never ends the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_frame->setCaption(QStringLiteral("Velisto"));
    m_frame->setFixedSingle(true);
    m_frame->setTitleButtons(SkinnedFrame::CloseButton);
    // The close button only hides it, and the window stays for the next use.
    connect(m_frame, &SkinnedFrame::closeClicked, this, &QWidget::hide);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, BarSteps);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(Twips::toPixels(240));

    auto *inside = new QWidget;
    m_frame->setCentralWidget(inside);
    auto *layout = new QVBoxLayout(inside);
    // The frame's border already counts towards the side margin; the margin is held at zero when
    // the border is wider.
    const int side = std::max(0, Twips::toPixels(100) - SkinnedFrame::borderWidth);
    layout->setContentsMargins(side, 0, side, 0);
    layout->addWidget(m_bar, 0, Qt::AlignVCenter);
    setFixedSize(Twips::toPixels(6375), Twips::toPixels(1665));
}

void ProgressWindow::setCaption(const QString &caption)
{
    // Setting the same caption again is skipped.
    if (caption == m_frame->caption())
        return;
    m_frame->setCaption(caption);
}

void ProgressWindow::showWindow()
{
    if (!isVisible()) {
        // The window is centred only when it becomes visible; one already shown keeps its place
        // and is only raised.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
    }
    raise();
}

void ProgressWindow::setPercent(double percent)
{
    m_percent = std::clamp(percent, 0.0, 100.0);
    // For example, 42.37 percent gives 423.7 and rounds to 424 steps, and 150 is clamped to 100
    // and gives 1000.
    m_bar->setValue(int(std::lround(m_percent / 100.0 * BarSteps)));
}

void ProgressWindow::repaintNow()
{
    // Only a bar that grew is worth painting at once; the rest of the screen catches up when
    // the filter's walk gives the event loop its turn.
    if (m_bar->value() != m_paintedValue && isVisible()) {
        // closeWindow() sets this to -1, which no bar value equals, so the first repaintNow()
        // after a closing always paints.
        m_paintedValue = m_bar->value();
        m_frame->repaint();
        m_bar->repaint();
    }
}

void ProgressWindow::closeWindow()
{
    hide();
    m_paintedValue = -1;
}

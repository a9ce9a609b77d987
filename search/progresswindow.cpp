#include "progresswindow.h"

#include "chrome/titlebar.h"
#include "core/base/twips.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace
{

constexpr int BarSteps = 1000;
// How long other windows may go without their events while the filter runs.
constexpr qint64 EventsEveryMs = 50;

} // namespace

ProgressWindow::ProgressWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), m_title(new TitleBar(this)),
      m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("C"));
    setAttribute(Qt::WA_QuitOnClose, false);
    m_title->minimizeButton()->hide();
    m_title->maximizeButton()->hide();
    m_title->setCaption(QStringLiteral("Velisto"));
    setWindowTitle(QStringLiteral("Velisto"));
    connect(m_title, &TitleBar::closeClicked, this, &QWidget::hide);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, BarSteps);
    m_bar->setTextVisible(false);
    setFixedSize(Twips::toPixels(6375), Twips::toPixels(1665));
    m_sinceEvents.start();
}

void ProgressWindow::resizeEvent(QResizeEvent *)
{
    m_title->setGeometry(0, 0, width(), Twips::toPixels(480));
    const int barTop =
        m_title->height() + (height() - m_title->height() - Twips::toPixels(240)) / 2;
    m_bar->setGeometry(Twips::toPixels(100), barTop, width() - Twips::toPixels(200),
                       Twips::toPixels(240));
}

void ProgressWindow::setCaption(const QString &caption)
{
    if (caption == m_title->caption())
        return;
    m_title->setCaption(caption);
    setWindowTitle(caption);
}

void ProgressWindow::showWindow()
{
    if (!isVisible()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
    }
    raise();
}

void ProgressWindow::setPercent(double percent)
{
    m_percent = std::clamp(percent, 0.0, 100.0);
    m_bar->setValue(int(std::lround(m_percent / 100.0 * BarSteps)));
}

void ProgressWindow::repaintNow()
{
    // Only a bar that grew is worth painting; the rest of the screen catches up a few times a
    // second.
    if (m_bar->value() != m_paintedValue && isVisible()) {
        m_paintedValue = m_bar->value();
        m_title->repaint();
        m_bar->repaint();
    }
    if (m_sinceEvents.elapsed() >= EventsEveryMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.restart();
    }
}

void ProgressWindow::closeWindow()
{
    hide();
    m_paintedValue = -1;
}

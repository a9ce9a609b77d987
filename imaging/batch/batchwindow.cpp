/*
 * Builds a fixed-size frameless tool window inside a SkinnedFrame, with an editable effect list
 * and a start button above a progress strip, and switches it between picking an effect and showing
 * progress. The constructor ends with unload(), so the window starts hidden with the default
 * caption, the first effect chosen and the effect controls shown. prepareForEffects and
 * showProgressWindow then set it up for each use. Closing the window or pressing the frame's close
 * button only hides it, so its widgets and state stay for the next use.
 */
#include "batchwindow.h"

#include "chrome/skinnedbutton.h"
#include "chrome/skinnedframe.h"
#include "core/base/twips.h"
#include "imaging/effects/pictureeffects.h"
#include "imaging/progressstrip.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

BatchWindow::BatchWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool),
      m_frame(new SkinnedFrame(this)), m_effects(new QComboBox),
      m_start(new SkinnedButton(QStringLiteral("开 始"))), m_progress(new ProgressStrip)
{
    setObjectName(QStringLiteral("C"));
    // Hiding or closing this window never counts toward ending the application, even when it is
    // the last window shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_frame->setFixedSingle(true);
    m_frame->setTitleButtons(SkinnedFrame::CloseButton);
    // The close button hides rather than closes, the same as closeEvent below.
    connect(m_frame, &SkinnedFrame::closeClicked, this, &QWidget::hide);

    auto *inside = new QWidget;
    m_frame->setCentralWidget(inside);
    auto *body = new QVBoxLayout(inside);
    // The spacing is given in twips and converted to pixels. The top margin is half the others.
    const int margin = Twips::toPixels(100);
    body->setContentsMargins(margin, margin / 2, margin, margin);
    body->setSpacing(margin);

    auto *row = new QHBoxLayout;
    m_effects->setObjectName(QStringLiteral("Combo1"));
    m_effects->setEditable(true);
    // Typed text never becomes a new item, so chosenEffect can meet text that matches no entry.
    m_effects->setInsertPolicy(QComboBox::NoInsert);
    m_effects->addItems(velisto::effects::names());
    row->addWidget(m_effects, 1);
    m_start->setObjectName(QStringLiteral("Command1"));
    row->addWidget(m_start);
    body->addLayout(row);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setUnitWidget(this);
    body->addWidget(m_progress);
    body->addStretch();
    connect(m_start, &SkinnedButton::clicked, this, &BatchWindow::startClicked);

    // The size is fixed before centring, so rect() below already has its final size.
    setFixedSize(Twips::toPixels(6375), Twips::toPixels(1665));
    // primaryScreen can be null. The window is then left where Qt puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Puts every control into its starting state and hides the window.
    unload();
}

void BatchWindow::prepareForEffects()
{
    m_effects->setCurrentIndex(0);
    m_effects->show();
    m_start->show();
    m_progress->hide();
    setCaption(effectsCaption());
}

int BatchWindow::chosenEffect() const
{
    // Effects are numbered from 1. For example, typing exactly the name at index 2 gives 3, and
    // text that matches nothing gives -1 from findText and so 0.
    const int index = m_effects->findText(m_effects->currentText(), Qt::MatchExactly);
    return index < 0 ? 0 : index + 1;
}

void BatchWindow::showProgressWindow(const QString &caption)
{
    setCaption(caption);
    setEffectControlsVisible(false);
    showWindow();
    // The bar is set to zero after showing, so the freshly shown window paints it empty at once.
    setProgress(0);
}

void BatchWindow::showWindow()
{
    m_progress->show();
    show();
    raise();
}

void BatchWindow::setCaption(const QString &caption)
{
    m_frame->setCaption(caption);
}

QString BatchWindow::caption() const
{
    return m_frame->caption();
}

void BatchWindow::setEffectControlsVisible(bool visible)
{
    m_effects->setVisible(visible);
    m_start->setVisible(visible);
}

void BatchWindow::setProgress(double percent)
{
    m_progress->setValue(percent);
    // repaint paints synchronously, so the bar moves even while the caller keeps the event loop
    // busy.
    repaint();
}

void BatchWindow::unload()
{
    hide();
    setCaption(QStringLiteral("Velisto"));
    m_effects->setCurrentIndex(0);
    setEffectControlsVisible(true);
    // The start button is enabled again in case a run left it disabled.
    m_start->setEnabled(true);
    m_progress->setValue(0);
}

void BatchWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides it, as its close button does.
    event->ignore();
    // The ignored event keeps the widget alive; only its visibility changes.
    hide();
}

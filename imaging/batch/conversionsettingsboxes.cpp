/*
 * Watches four line edits of the options page through one event filter and applies ConversionRules
 * when each box loses the focus. Any change of the width or height text decides again which size
 * box and its label are enabled. That enabled state is itself the record of which side a resize
 * uses: resizeProblem and resizeRequest read it back from the widgets. A refused size is reported
 * through the Prompter, cleared, and followed by mainWindowRequested.
 */
#include "conversionsettingsboxes.h"

#include "core/base/prompter.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

ConversionSettingsBoxes::ConversionSettingsBoxes(QLineEdit *quality, QLineEdit *smoothing,
                                                 QLineEdit *width, QLabel *widthLabel,
                                                 QLineEdit *height, QLabel *heightLabel,
                                                 Prompter &prompter, QObject *parent)
    : QObject(parent), m_quality(quality), m_smoothing(smoothing), m_width(width),
      m_widthLabel(widthLabel), m_height(height), m_heightLabel(heightLabel), m_prompter(prompter)
{
    // One filter serves all four boxes; eventFilter tells them apart by the watched object.
    for (QLineEdit *box : {m_quality, m_smoothing, m_width, m_height})
        box->installEventFilter(this);
    // textChanged also fires on setText and clear. So the clear in checkSize re-enables the other
    // box as well.
    connect(m_width, &QLineEdit::textChanged, this, &ConversionSettingsBoxes::updateEnabled);
    connect(m_height, &QLineEdit::textChanged, this, &ConversionSettingsBoxes::updateEnabled);
    // Texts restored from the settings count as a change.
    updateEnabled();
}

ConversionRules::Enabled ConversionSettingsBoxes::enabled() const
{
    // Read from the widgets themselves, as last set by updateEnabled.
    return {m_width->isEnabled(), m_height->isEnabled()};
}

ConversionRules::SizeProblem ConversionSettingsBoxes::resizeProblem() const
{
    return ConversionRules::resizeProblem(enabled(), m_width->text(), m_height->text());
}

std::optional<ConversionRules::Resize> ConversionSettingsBoxes::resizeRequest() const
{
    return ConversionRules::resizeRequest(enabled(), m_width->text(), m_height->text());
}

void ConversionSettingsBoxes::updateEnabled()
{
    const ConversionRules::Enabled e =
        ConversionRules::sizeBoxesEnabled(m_width->text(), m_height->text());
    m_width->setEnabled(e.width);
    // Each label is enabled and disabled together with its box.
    m_widthLabel->setEnabled(e.width);
    m_height->setEnabled(e.height);
    m_heightLabel->setEnabled(e.height);
}

void ConversionSettingsBoxes::checkSize(QLineEdit *box)
{
    // Accepted text is left exactly as typed.
    if (ConversionRules::sizeTextAccepted(box->text()))
        return;
    m_prompter.message(ConversionRules::sizeRejectedMessage(), Prompter::Buttons::Ok,
                       Prompter::Icon::Critical, ConversionRules::sizeRejectedTitle());
    // Clearing triggers updateEnabled through textChanged. The other box becomes usable again if
    // it was disabled.
    box->clear();
    Q_EMIT mainWindowRequested();
}

bool ConversionSettingsBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving the window or opening a menu is no move to another control.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only focus moving to another control triggers the rules, so switching windows with a
        // half-typed number does not raise the error box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_quality)
                m_quality->setText(ConversionRules::qualityOnLeave(m_quality->text()));
            else if (watched == m_smoothing)
                m_smoothing->setText(ConversionRules::smoothingOnLeave(m_smoothing->text()));
            else if (watched == m_width || watched == m_height)
                checkSize(static_cast<QLineEdit *>(watched));
        }
    }
    // The event is never consumed, so the box still handles its own FocusOut.
    return QObject::eventFilter(watched, event);
}

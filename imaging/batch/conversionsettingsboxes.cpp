#include "conversionsettingsboxes.h"

#include "core/base/prompter.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

ConversionSettingsBoxes::ConversionSettingsBoxes(QLineEdit *text1, QLineEdit *text2, QLineEdit *cpw,
                                                 QLabel *lcw, QLineEdit *cph, QLabel *lch,
                                                 Prompter &prompter, QObject *parent)
    : QObject(parent), m_text1(text1), m_text2(text2), m_cpw(cpw), m_lcw(lcw), m_cph(cph),
      m_lch(lch), m_prompter(prompter)
{
    for (QLineEdit *box : {m_text1, m_text2, m_cpw, m_cph})
        box->installEventFilter(this);
    connect(m_cpw, &QLineEdit::textChanged, this, &ConversionSettingsBoxes::updateEnabled);
    connect(m_cph, &QLineEdit::textChanged, this, &ConversionSettingsBoxes::updateEnabled);
    // Texts restored from the settings count as a change.
    updateEnabled();
}

ConversionRules::Enabled ConversionSettingsBoxes::enabled() const
{
    return {m_cpw->isEnabled(), m_cph->isEnabled()};
}

ConversionRules::SizeProblem ConversionSettingsBoxes::resizeProblem() const
{
    return ConversionRules::resizeProblem(enabled(), m_cpw->text(), m_cph->text());
}

std::optional<ConversionRules::Resize> ConversionSettingsBoxes::resizeRequest() const
{
    return ConversionRules::resizeRequest(enabled(), m_cpw->text(), m_cph->text());
}

void ConversionSettingsBoxes::updateEnabled()
{
    const ConversionRules::Enabled e =
        ConversionRules::sizeBoxesEnabled(m_cpw->text(), m_cph->text());
    m_cpw->setEnabled(e.width);
    m_lcw->setEnabled(e.width);
    m_cph->setEnabled(e.height);
    m_lch->setEnabled(e.height);
}

void ConversionSettingsBoxes::checkSize(QLineEdit *box)
{
    if (ConversionRules::sizeTextAccepted(box->text()))
        return;
    m_prompter.message(ConversionRules::sizeRejectedMessage(), Prompter::Buttons::Ok,
                       Prompter::Icon::Critical, ConversionRules::sizeRejectedTitle());
    box->clear();
    if (raiseMainWindow)
        raiseMainWindow();
}

bool ConversionSettingsBoxes::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving the window or opening a menu is no move to another control.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == m_text1)
                m_text1->setText(ConversionRules::qualityOnLeave(m_text1->text()));
            else if (watched == m_text2)
                m_text2->setText(ConversionRules::smoothingOnLeave(m_text2->text()));
            else if (watched == m_cpw || watched == m_cph)
                checkSize(static_cast<QLineEdit *>(watched));
        }
    }
    return QObject::eventFilter(watched, event);
}

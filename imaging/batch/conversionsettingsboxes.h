#pragma once

#include "conversionrules.h"

#include <QObject>
#include <functional>
#include <optional>

class Prompter;
class QLabel;
class QLineEdit;

// Holds the conversion settings boxes of the options page to their rules: quality and
// smoothing are corrected when they lose the focus, a width or height that is no number is
// refused then, and only one of width and height is in use at a time.
class ConversionSettingsBoxes : public QObject
{
    Q_OBJECT
public:
    ConversionSettingsBoxes(QLineEdit *text1, QLineEdit *text2, QLineEdit *cpw, QLabel *lcw,
                            QLineEdit *cph, QLabel *lch, Prompter &prompter,
                            QObject *parent = nullptr);

    // Brings the main window to the front after a refused size.
    std::function<void()> raiseMainWindow;

    ConversionRules::Enabled enabled() const;
    ConversionRules::SizeProblem resizeProblem() const;
    std::optional<ConversionRules::Resize> resizeRequest() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateEnabled();
    void checkSize(QLineEdit *box);

    QLineEdit *m_text1;
    QLineEdit *m_text2;
    QLineEdit *m_cpw;
    QLabel *m_lcw;
    QLineEdit *m_cph;
    QLabel *m_lch;
    Prompter &m_prompter;
};

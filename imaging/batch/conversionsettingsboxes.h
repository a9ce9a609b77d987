#pragma once

#include "conversionrules.h"

#include <QObject>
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
    // The boxes of the options page: quality (Text1), smoothing (Text2), width (cpw) and height
    // (cph) with their labels (lcw, lch).
    ConversionSettingsBoxes(QLineEdit *quality, QLineEdit *smoothing, QLineEdit *width,
                            QLabel *widthLabel, QLineEdit *height, QLabel *heightLabel,
                            Prompter &prompter, QObject *parent = nullptr);

    ConversionRules::Enabled enabled() const;
    ConversionRules::SizeProblem resizeProblem() const;
    std::optional<ConversionRules::Resize> resizeRequest() const;

Q_SIGNALS:
    // After a refused size: the main window comes to the front.
    void mainWindowRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateEnabled();
    void checkSize(QLineEdit *box);

    QLineEdit *m_quality;   // Text1
    QLineEdit *m_smoothing; // Text2
    QLineEdit *m_width;     // cpw
    QLabel *m_widthLabel;   // lcw
    QLineEdit *m_height;    // cph
    QLabel *m_heightLabel;  // lch
    Prompter &m_prompter;
};

#pragma once

#include <QWidget>

class ProgressStrip;
class QComboBox;
class SkinnedButton;
class SkinnedFrame;

// C: the small batch window. It picks the effect of a batch run and starts it, and serves as
// the progress window of the conversion jobs and of the search window's size filter.
class BatchWindow : public QWidget
{
    Q_OBJECT
public:
    explicit BatchWindow(QWidget *parent = nullptr);

    QComboBox *effectList() const { return m_effects; }       // Combo1
    SkinnedButton *startButton() const { return m_start; }    // Command1
    ProgressStrip *progressBar() const { return m_progress; } // ProgressBar1
    SkinnedFrame *frame() const { return m_frame; }           // xp_canvas1

    // Opening for a batch run: the first effect chosen, the list and the start button shown,
    // the bar hidden.
    void prepareForEffects();
    // The effect the list names, 1 to 16; 0 when the entry field holds other text.
    int chosenEffect() const;

    // As a progress window: shown (not modal) with the caption, the effect list and start
    // button hidden and the bar empty.
    void showProgressWindow(const QString &caption);
    // Shown (not modal) with its bar; the effect list and start button stay as they are.
    void showWindow();
    void setCaption(const QString &caption);
    QString caption() const;
    void setEffectControlsVisible(bool visible);
    // 0 to 100 (clamped); the window is painted at once.
    void setProgress(double percent);
    // Hides the window and puts it back as it was first made.
    void unload();

    static QString effectsCaption() { return QStringLiteral("批量处理图像"); }
    static QString runningCaption() { return QStringLiteral("处理中...请耐心等待"); }

Q_SIGNALS:
    // The start button (Command1) was clicked.
    void startClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    SkinnedFrame *m_frame;
    QComboBox *m_effects;
    SkinnedButton *m_start;
    ProgressStrip *m_progress;
};

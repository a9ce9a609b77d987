#pragma once

#include <QDialog>

class SkinnedButton;
class SkinnedFrame;

// The About window: the program's name, version and credits, in a fixed skinned frame whose
// close button dismisses it like its "确定" button.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(const QString &appDir, QWidget *parent = nullptr);

    SkinnedFrame *frame() const { return m_frame; }
    SkinnedButton *okButton() const { return m_ok; }

    static QString versionText();

private:
    SkinnedFrame *m_frame;
    SkinnedButton *m_ok;
};

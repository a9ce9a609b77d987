#pragma once

#include <QWidget>

class ControlMouse;
class QShortcut;

// The program's push button: its face drawn nine-sliced from an 18 x 21 cell of the button
// strip (0 normal, 1 pressed, 2 disabled, 3 hover, 4 marked), with a centred caption.
class SkinnedButton : public QWidget
{
    Q_OBJECT
public:
    explicit SkinnedButton(const QString &caption = {}, QWidget *parent = nullptr);

    // The caption; "&" marks the access key that clicks the button.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // 0 the normal face, 1 the marked face; other values keep the face shown at rest.
    int state() const { return m_state; }
    void setState(int state);

    // The strip cell shown now.
    int face() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();
    // The mouse has left the button.
    void mouseOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void accessKeyPressed();

    QString m_caption;
    int m_state = 0;
    int m_restFace = 0;
    ControlMouse *m_mouse;
    QShortcut *m_accessKey = nullptr;
};

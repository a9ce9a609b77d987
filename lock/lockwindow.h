#pragma once

#include "lock/lockpassword.h"
#include "lock/screengrab.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velisto::lock
{

// The lock screen: a borderless window over every screen with a banner, the password box and
// the OK button. It holds the keyboard and pointer grab for as long as it is open and puts
// itself back on top every second.
class LockWindow : public QWidget
{
    Q_OBJECT

public:
    explicit LockWindow(const LockPassword &password, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void renew();
    void retryGrab();
    void confirm();
    void showGrabState();
    QRect coveredArea() const;

    LockPassword m_password;
    QLineEdit *m_banner;
    QLabel *m_label;
    QLineEdit *m_entry;
    QPushButton *m_ok;
    QTimer m_tick;
    QTimer m_grabRetry;
    ScreenGrab m_grab;
    bool m_unlocked = false;
};

} // namespace velisto::lock

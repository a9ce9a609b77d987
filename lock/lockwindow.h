#pragma once

#include "lock/lockpassword.h"
#include "lock/screengrab.h"
#include "lock/screenguard.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velisto::lock
{

// The lock screen: a borderless window over every screen with a banner, the password box and
// the OK button. For as long as it is locked its window stays mapped, on top and holding the
// keyboard and pointer, whatever other clients do to it; a window destroyed by another client
// is made anew. It checks all that again every second.
class LockWindow : public QWidget
{
    Q_OBJECT

public:
    explicit LockWindow(const LockPassword &password, QWidget *parent = nullptr);

    // True once the right password was entered.
    bool isUnlocked() const { return m_unlocked; }

Q_SIGNALS:
    void unlocked();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void renew();
    void retryGrab();
    void grabLost();
    void rebuild();
    void confirm();
    void showGrabState();
    QRect coveredArea() const;
    void guardWindow();

    LockPassword m_password;
    QLineEdit *m_banner;
    QLabel *m_label;
    QLineEdit *m_entry;
    QPushButton *m_ok;
    QLabel *m_status;
    QTimer m_tick;
    QTimer m_grabRetry;
    ScreenGrab m_grab;
    ScreenGuard m_guard;
    bool m_unlocked = false;
};

} // namespace velisto::lock

#include "lock/lockwindow.h"

#include "lock/locklayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace velisto::lock
{

LockWindow::LockWindow(const LockPassword &password, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint),
      m_password(password), m_banner(new QLineEdit(this)), m_label(new QLabel(this)),
      m_entry(new QLineEdit(this)), m_ok(new QPushButton(this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    QPalette back = palette();
    back.setColor(QPalette::Window,
                  QApplication::palette("QMenu").color(QPalette::Active, QPalette::WindowText));
    setPalette(back);
    setAutoFillBackground(true);

    m_banner->setObjectName(QStringLiteral("Text2"));
    m_banner->setText(QStringLiteral("电脑卫士已锁定"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setReadOnly(true);
    m_banner->setFocusPolicy(Qt::NoFocus);
    m_banner->setContextMenuPolicy(Qt::NoContextMenu);
    QFont bannerFont = m_banner->font();
    bannerFont.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun")});
    bannerFont.setPointSizeF(21.75);
    bannerFont.setItalic(true);
    m_banner->setFont(bannerFont);
    QPalette bannerColours = m_banner->palette();
    bannerColours.setColor(QPalette::Base, Qt::black);
    bannerColours.setColor(QPalette::Text, Qt::white);
    m_banner->setPalette(bannerColours);

    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setText(QStringLiteral("密码："));
    QPalette labelColours = m_label->palette();
    labelColours.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(labelColours);

    m_entry->setObjectName(QStringLiteral("Text1"));
    m_entry->setEchoMode(QLineEdit::Password);
    m_entry->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    // A context menu is a popup with a grab of its own; closing it would drop ours.
    m_entry->setContextMenuPolicy(Qt::NoContextMenu);

    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setText(QStringLiteral("确   定"));

    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setAlignment(Qt::AlignCenter);
    QPalette statusColours = m_status->palette();
    statusColours.setColor(QPalette::WindowText, Qt::yellow);
    m_status->setPalette(statusColours);

    connect(m_entry, &QLineEdit::returnPressed, this, &LockWindow::confirm);
    connect(m_ok, &QPushButton::clicked, this, &LockWindow::confirm);

    // Cover everything at once: a lock that shows the desktop for its first second is no lock.
    setGeometry(coveredArea());
    m_entry->setFocus();

    // Until both grabs hold, keys go to whoever holds the keyboard: the box takes nothing then.
    showGrabState();

    m_tick.setObjectName(QStringLiteral("Timer1"));
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &LockWindow::renew);
    m_tick.start();

    m_grabRetry.setInterval(50);
    connect(&m_grabRetry, &QTimer::timeout, this, &LockWindow::retryGrab);

    connect(&m_guard, &ScreenGuard::grabLost, this, &LockWindow::grabLost);
    connect(&m_guard, &ScreenGuard::windowDestroyed, this, &LockWindow::rebuild);
}

void LockWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    guardWindow();
    activateWindow();
    m_entry->setFocus();
    m_grabRetry.start();
}

void LockWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const LockLayout layout(screen->geometry().size(), 1440.0 / screen->logicalDotsPerInchX(),
                            1440.0 / screen->logicalDotsPerInchY());
    // The window may start left of or above the primary screen when it covers several.
    const QPoint origin = screen->geometry().topLeft() - pos();
    m_banner->setGeometry(layout.banner().translated(origin));
    m_label->setGeometry(layout.label().translated(origin));
    m_entry->setGeometry(layout.passwordBox().translated(origin));
    m_ok->setGeometry(layout.button().translated(origin));
    m_status->setGeometry(layout.status().translated(origin));
    guardWindow();
}

void LockWindow::closeEvent(QCloseEvent *event)
{
    // A close request from another client (WM_DELETE_WINDOW) is no password.
    if (!m_unlocked) {
        event->ignore();
        return;
    }
    m_tick.stop();
    m_grabRetry.stop();
    m_guard.stop();
    m_grab.release();
    event->accept();
    Q_EMIT unlocked();
}

void LockWindow::renew()
{
    const QRect area = coveredArea();
    if (geometry() != area)
        setGeometry(area);
    guardWindow();
    m_guard.check();
    raise();
    // Keys typed while the window is not the active one would reach no box; a grab taken or
    // clicks made while the lock starts can leave it so.
    if (!isActiveWindow())
        activateWindow();
    if (!m_grab.take(windowHandle()) && !m_grabRetry.isActive())
        m_grabRetry.start();
    showGrabState();
}

void LockWindow::retryGrab()
{
    if (m_grab.take(windowHandle()))
        m_grabRetry.stop();
    showGrabState();
}

void LockWindow::grabLost()
{
    m_grab.lost();
    showGrabState();
    m_grabRetry.start();
}

void LockWindow::rebuild()
{
    // The server has no window left for this widget: Qt lets go of its record of it, and
    // showing the widget again makes a new one, which the guard then follows.
    m_grab.lost();
    showGrabState();
    hide();
    destroy();
    setGeometry(coveredArea());
    show();
    m_grabRetry.start();
}

void LockWindow::guardWindow()
{
    if (!testAttribute(Qt::WA_WState_Created) || !isVisible())
        return;
    const qreal ratio = devicePixelRatioF();
    const QRect area = coveredArea();
    m_guard.follow(static_cast<xcb_window_t>(winId()),
                   QRect(qRound(area.x() * ratio), qRound(area.y() * ratio),
                         qRound(area.width() * ratio), qRound(area.height() * ratio)));
}

void LockWindow::showGrabState()
{
    const bool held = m_grab.held();
    // Said on the window, so that nobody takes a lock without the keyboard for a broken one.
    m_status->setText(held || !m_grab.refused()
                          ? QString()
                          : QStringLiteral("另一个程序占用着键盘或鼠标，电脑卫士正在不断重试，"
                                           "屏幕保持锁定。"));
    if (m_entry->isEnabled() == held)
        return;
    m_entry->setEnabled(held);
    m_ok->setEnabled(held);
    if (!held) {
        m_entry->clear();
        m_entry->setPlaceholderText(QStringLiteral("正在等待键盘……"));
        return;
    }
    m_entry->setPlaceholderText(QString());
    activateWindow();
    m_entry->setFocus();
}

void LockWindow::confirm()
{
    if (!m_grab.held())
        return;
    if (m_password.matches(m_entry->text())) {
        m_unlocked = true;
        close();
        return;
    }
    m_entry->clear();
    m_entry->setFocus();
}

QRect LockWindow::coveredArea() const
{
    // Every screen, so a second monitor shows nothing either. Without any screen, the window's
    // design size.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 884, 589);
}

} // namespace velisto::lock

#include "trayicon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

namespace
{

QIcon picture(const QString &appDir)
{
    QIcon icon(appDir + QStringLiteral("velisto.png"));
    if (!icon.isNull())
        return icon;
    // Without the drawn icon the tray still needs something to show.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2B, 0x57, 0x9A));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 4, 28, 24, 4, 4);
    p.setBrush(QColor(0xF2, 0xC1, 0x4E));
    p.drawEllipse(20, 8, 6, 6);
    p.setBrush(QColor(0x6F, 0xB5, 0x5A));
    p.drawPolygon(QPolygon({QPoint(4, 26), QPoint(13, 13), QPoint(22, 26)}));
    return QIcon(pm);
}

} // namespace

TrayIcon::TrayIcon(QMenu &menu, QObject *parent) : QObject(parent), m_menu(menu)
{
}

bool TrayIcon::putUp(const QString &appDir)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_icon = new QSystemTrayIcon(picture(appDir), this);
    m_icon->setToolTip(QStringLiteral("Velisto"));
    // A left press waits out the double-click time before the menu opens, so that an open menu
    // does not swallow the second click of a double click.
    m_pendingMenu = new QTimer(this);
    m_pendingMenu->setSingleShot(true);
    m_pendingMenu->setInterval(QApplication::doubleClickInterval());
    connect(m_pendingMenu, &QTimer::timeout, this, [this] { m_menu.popup(QCursor::pos()); });
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick) {
            m_pendingMenu->stop();
            Q_EMIT windowRequested();
        } else if (r == QSystemTrayIcon::Trigger) {
            m_pendingMenu->start();
        } else {
            m_menu.popup(QCursor::pos());
        }
    });
    m_icon->show();
    return true;
}

void TrayIcon::takeDown()
{
    if (m_icon)
        m_icon->hide();
}

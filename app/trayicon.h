#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;
class QTimer;

// The program's icon in the notification area. A double click asks for the main window; any
// other press opens the tray menu Systray at the pointer.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(QMenu &menu, QObject *parent = nullptr);

    // Puts the icon up with the picture of the program folder; false (and nothing shown) on a
    // desktop without a tray.
    bool putUp(const QString &appDir);
    bool isUp() const { return m_icon != nullptr; }
    void takeDown();

    QSystemTrayIcon *icon() const { return m_icon; }

Q_SIGNALS:
    void windowRequested();

private:
    QMenu &m_menu;
    QSystemTrayIcon *m_icon = nullptr;
    QTimer *m_pendingMenu = nullptr;
};

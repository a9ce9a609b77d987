#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace velisto::desktophost
{

// The host's wake-up line: the helper library connects to $XDG_RUNTIME_DIR/velisto-desktop and
// writes "reload" after it has changed the Active Desktop state.
class ReloadServer : public QObject
{
    Q_OBJECT
public:
    explicit ReloadServer(QObject *parent = nullptr);

    static QString defaultPath();
    // Takes the socket over (the caller holds the single-instance lock, so an old one is stale).
    bool listen(const QString &path = defaultPath());
    void close();

Q_SIGNALS:
    void reloadRequested();

private:
    void accept();

    QLocalServer *m_server;
};

} // namespace velisto::desktophost

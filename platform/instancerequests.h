#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <optional>

#include <sys/types.h>

// The running Brenvik's door for small requests of the same user's other programs (the desktop
// host's "更改桌面背景"): a local socket beside the single-instance lock. A request is one line;
// one from another user is refused by the peer's credentials, whatever the socket's file mode.
class InstanceRequests : public QObject
{
    Q_OBJECT
public:
    explicit InstanceRequests(QObject *parent = nullptr);

    // The name Brenvik's lock and socket go by.
    static QString brenvikName() { return QStringLiteral("velisto-brenvik"); }
    // The socket in the runtime folder for the instance name (the lock's name).
    static QString defaultPath(const QString &name);
    static QByteArray showOptionsLine() { return QByteArrayLiteral("show-options\n"); }

    // Only the lock's holder listens; a socket a dead instance left is replaced.
    bool listen(const QString &path,
                QLocalServer::SocketOptions options = QLocalServer::UserAccessOption);
    // Sends one request line to a listening instance; false when none listens.
    static bool send(const QString &path, const QByteArray &line, int timeoutMs = 2000);
    // The user a connected local socket's peer runs as, from the kernel.
    static std::optional<uid_t> peerUid(qintptr descriptor);

Q_SIGNALS:
    void showOptionsRequested();
    void refused(uid_t peer);

private:
    void accept();

    QLocalServer *m_server;
};

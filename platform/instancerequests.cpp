/*
 * Serves one-line requests on a local socket. listen() replaces any leftover socket file and
 * starts the server. accept() compares each new connection's peer user with this process's
 * effective user, and reads one line from the same user's connections before closing them. send()
 * is the client side, used by another process.
 */
#include "instancerequests.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr qint64 MaxRequestBytes = 256;

} // namespace

InstanceRequests::InstanceRequests(QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &InstanceRequests::accept);
}

QString InstanceRequests::defaultPath(const QString &name)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The result is <folder>/<name>.socket, with the temporary folder used when Qt reports no
    // runtime folder.
    return folder + QLatin1Char('/') + name + QStringLiteral(".socket");
}

bool InstanceRequests::listen(const QString &path, QLocalServer::SocketOptions options)
{
    m_server->setSocketOptions(options);
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

bool InstanceRequests::send(const QString &path, const QByteArray &line, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(line);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

std::optional<uid_t> InstanceRequests::peerUid(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // A short credentials structure counts as a failure, just like a failed call.
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer)
        return std::nullopt;
    return peer.uid;
}

void InstanceRequests::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        const std::optional<uid_t> peer = peerUid(socket->socketDescriptor());
        // A peer whose user cannot be read is an empty optional, which never equals the effective
        // uid, so it is refused and reported as uid_t(-1).
        if (peer != ::geteuid()) {
            Q_EMIT refused(peer.value_or(uid_t(-1)));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Waits until a whole line has arrived or at least 256 bytes are buffered; only the
            // exact show-options line, newline included, raises the signal, and the socket is
            // closed after one line either way.
            if (!socket->canReadLine() && socket->bytesAvailable() < MaxRequestBytes)
                return;
            const QByteArray line = socket->readLine(MaxRequestBytes);
            if (line == showOptionsLine())
                Q_EMIT showOptionsRequested();
            socket->disconnectFromServer();
        });
    }
}

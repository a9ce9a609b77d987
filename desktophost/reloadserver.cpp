/*
 * Listens on a local socket for short messages; a read beginning with "reload" emits
 * reloadRequested, and each connection is closed after its first read.
 */
#include "reloadserver.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace velisto::desktophost
{

namespace
{

constexpr qint64 MaxRequestBytes = 256;

} // namespace

ReloadServer::ReloadServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    // Only the same user may connect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &ReloadServer::accept);
}

QString ReloadServer::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/velisto-desktop");
}

bool ReloadServer::listen(const QString &path)
{
    // A leftover socket file would make listen fail, so it is removed first.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

void ReloadServer::close()
{
    m_server->close();
}

void ReloadServer::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // At most MaxRequestBytes are read; the disconnect that always follows triggers
            // deleteLater on the socket.
            const QByteArray request = socket->read(MaxRequestBytes);
            if (request.startsWith("reload"))
                Q_EMIT reloadRequested();
            socket->disconnectFromServer();
        });
    }
}

} // namespace velisto::desktophost

#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

// A server on 127.0.0.1 listening on one port number for TCP and UDP alike, that records
// whatever reaches it: the first line of each connection, and each datagram. What it has taken
// is read when asked, so no event loop needs to run meanwhile.
class LoopbackListener
{
public:
    LoopbackListener()
    {
        // The same free number for both: a STUN server and a web server named by one URL.
        for (int attempt = 0; attempt < 20 && !m_ready; ++attempt) {
            m_tcp.close();
            if (!m_tcp.listen(QHostAddress::LocalHost))
                continue;
            m_ready = m_udp.bind(QHostAddress::LocalHost, m_tcp.serverPort());
        }
    }

    bool ready() const { return m_ready; }
    quint16 port() const { return m_tcp.serverPort(); }
    QByteArray url(const char *path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(port()) + '/' + path;
    }

    // Everything that arrived so far: "tcp <first line>" or "udp <size> bytes".
    QStringList arrivals()
    {
        // Connections an event loop took already wait in the server's list.
        while (m_tcp.waitForNewConnection(0)) {
        }
        while (m_tcp.hasPendingConnections()) {
            QTcpSocket *s = m_tcp.nextPendingConnection();
            s->waitForReadyRead(500);
            m_seen << QStringLiteral("tcp ") +
                          QString::fromLatin1(s->readAll().split('\n').value(0).trimmed());
            delete s;
        }
        while (m_udp.hasPendingDatagrams()) {
            QByteArray datagram(int(qMax<qint64>(0, m_udp.pendingDatagramSize())), '\0');
            m_udp.readDatagram(datagram.data(), datagram.size());
            m_seen << QStringLiteral("udp %1 bytes").arg(datagram.size());
        }
        return m_seen;
    }

private:
    QTcpServer m_tcp;
    QUdpSocket m_udp;
    QStringList m_seen;
    bool m_ready = false;
};

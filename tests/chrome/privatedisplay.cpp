/*
 * Starts a private Xvfb server in the constructor and stops it in the destructor. The display name
 * is set only after the server has written its display number to standard output.
 */
#include "privatedisplay.h"

PrivateDisplay::PrivateDisplay()
{
    // With -displayfd the server picks a free display and prints its number once it is ready.
    m_server.setProgram(QStringLiteral("Xvfb"));
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp")});
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start();
    // If the start fails, or 30 s pass without a complete line, m_name stays empty.
    if (!m_server.waitForStarted(30000))
        return;
    QByteArray out;
    while (!out.contains('\n') && m_server.waitForReadyRead(30000))
        out += m_server.readAllStandardOutput();
    bool ok = false;
    // Example: the output "3\n" trims to "3" and gives ":3".
    const int number = out.trimmed().toInt(&ok);
    if (ok)
        m_name = QStringLiteral(":%1").arg(number);
}

PrivateDisplay::~PrivateDisplay()
{
    m_server.terminate();
    // Asks the server to terminate first and kills it only if it has not exited within 30 s. The
    // second wait makes sure the process has ended before m_server goes away.
    if (!m_server.waitForFinished(30000))
        m_server.kill();
    m_server.waitForFinished(30000);
}

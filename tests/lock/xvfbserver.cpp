/*
 * Starts Xvfb on the first free display, reads the display number it prints on standard output,
 * and keeps the process for the object's lifetime. Any failure to start or read leaves m_display
 * empty. The destructor asks the server to end and kills it after 30 seconds.
 */
#include "xvfbserver.h"

XvfbServer::XvfbServer()
{
    // -displayfd picks a free display and writes its number once the server is ready.
    m_process.setProgram(QStringLiteral("Xvfb"));
    m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                            QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start();
    if (!m_process.waitForStarted(30000))
        return;
    QByteArray out;
    // A read may deliver only part of the number, so reading goes on until a whole line has
    // arrived or a 30 second wait passes with no output.
    while (!out.contains('\n') && m_process.waitForReadyRead(30000))
        out += m_process.readAllStandardOutput();
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (ok)
        m_display = QStringLiteral(":%1").arg(number);
}

XvfbServer::~XvfbServer()
{
    m_process.terminate();
    if (!m_process.waitForFinished(30000))
        m_process.kill();
    m_process.waitForFinished(30000);
}

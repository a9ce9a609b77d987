/*
 * Starts a private Xvfb server that picks its own free display, waits up to 30 seconds for it to
 * print the display number on standard output and keeps ":N" as its name; the destructor asks the
 * server to end, and kills it if it has not ended within 30 seconds.
 */
#include "xvfbdisplay.h"

#include "childprocess.h"

XvfbDisplay::XvfbDisplay(QSize screen, int depth)
{
    // -displayfd picks a free display and writes its number once the server is ready.
    m_process.setProgram(QStringLiteral("Xvfb"));
    m_process.setArguments(
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
         QStringLiteral("0"),
         QStringLiteral("%1x%2x%3").arg(screen.width()).arg(screen.height()).arg(depth)});
    m_process.setStandardErrorFile(QProcess::nullDevice());
    ChildProcess::endWithThisProcess(m_process);
    m_process.start();
    if (!m_process.waitForStarted(30000))
        return;
    QByteArray out;
    // Output may arrive in pieces, so reading goes on until a whole line is in.
    while (!out.contains('\n') && m_process.waitForReadyRead(30000))
        out += m_process.readAllStandardOutput();
    bool ok = false;
    const int number = out.trimmed().toInt(&ok);
    if (ok)
        m_name = ':' + QByteArray::number(number);
}

XvfbDisplay::~XvfbDisplay()
{
    m_process.terminate();
    if (!m_process.waitForFinished(30000))
        m_process.kill();
    m_process.waitForFinished(30000);
}

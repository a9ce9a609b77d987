/*
 * Runs a program from the search path with empty input and discarded error output, waiting up to
 * the timeout each for its start and its end; a program not found or not started leaves the result
 * as constructed.
 */
#include "processcommandrunner.h"

#include <QProcess>
#include <QStandardPaths>

CommandRunner::Result ProcessCommandRunner::run(const QString &program,
                                                const QStringList &arguments)
{
    Result result;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return result;

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (!process.waitForStarted(m_timeoutMs))
        return result;
    result.started = true;
    if (!process.waitForFinished(m_timeoutMs)) {
        process.kill();
        process.waitForFinished(m_timeoutMs);
        return result;
    }
    result.output = process.readAllStandardOutput();
    // A crash keeps the default exit code; a timed-out program is killed and returned without its
    // output.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

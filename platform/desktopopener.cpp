/*
 * Hands an address to xdg-open, found on PATH, and emits failed() when xdg-open is missing, cannot
 * start, crashes or exits non-zero; success emits nothing.
 */
#include "desktopopener.h"

#include <QProcess>
#include <QStandardPaths>

void DesktopOpener::open(const QUrl &url)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) {
        Q_EMIT failed(url);
        return;
    }
    // xdg-open answers only once it has looked for a handler: 0 when one took the address.
    auto *process = new QProcess(this);
    process->setProgram(program);
    // A local file goes as a plain path, anything else fully percent-encoded.
    process->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this,
            [this, process, url](int code, QProcess::ExitStatus status) {
                process->deleteLater();
                if (status != QProcess::NormalExit || code != 0)
                    Q_EMIT failed(url);
            });
    connect(process, &QProcess::errorOccurred, this,
            [this, process, url](QProcess::ProcessError e) {
                // A crash and other errors are followed by finished(), which reports and deletes;
                // only a failed start never finishes.
                if (e != QProcess::FailedToStart)
                    return;
                process->deleteLater();
                Q_EMIT failed(url);
            });
    process->start();
}

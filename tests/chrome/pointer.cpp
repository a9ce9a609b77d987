/*
 * Drives the display's real pointer by running xdotool once per call and blocking until it exits.
 * Each function returns true only when xdotool exits with status 0, so a missing tool or an
 * unreachable display reads as false. Button 1, the primary button, is used throughout.
 */
#include "pointer.h"

#include <QProcess>

namespace Pointer
{

bool run(const QStringList &arguments)
{
    // QProcess::execute waits for the process to finish. It returns a negative value when xdotool
    // cannot start or crashes, which also counts as failure.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool moveTo(QPoint global)
{
    return run(
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

bool press()
{
    return run({QStringLiteral("mousedown"), QStringLiteral("1")});
}

bool release()
{
    return run({QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool click()
{
    return run({QStringLiteral("click"), QStringLiteral("1")});
}

bool doubleClick()
{
    // --delay 40 spaces the two clicks 40 ms apart within a single xdotool run.
    return run({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("1")});
}

bool drag(QPoint from, QPoint to)
{
    // The press, four moves and release all go on one command line, so xdotool runs them back to
    // back in one process.
    QStringList arguments = {QStringLiteral("mousemove"), QString::number(from.x()),
                             QString::number(from.y()), QStringLiteral("mousedown"),
                             QStringLiteral("1")};
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Step i lies i quarters of the way along, and at i == steps the last move lands exactly
        // on to. Example: from (100, 100) to (140, 125) gives (110, 106), (120, 113), (130, 119)
        // and (140, 125).
        const QPoint at = from + (to - from) * i / steps;
        arguments << QStringLiteral("mousemove") << QString::number(at.x())
                  << QString::number(at.y());
    }
    arguments << QStringLiteral("mouseup") << QStringLiteral("1");
    return run(arguments);
}

} // namespace Pointer

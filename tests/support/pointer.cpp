/*
 * Drives the real X pointer by running xdotool as a child process and waiting for it to finish, so
 * each function returns only once its pointer action has been sent and reports whether xdotool
 * exited with status 0. Positions arrive as Qt global coordinates and are turned into screen
 * pixels by at() before they reach the command line.
 */
#include "pointer.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <cmath>

namespace Pointer
{
namespace
{

// XTEST works in the screen's own pixels; Qt's global positions are scaled ones. The centre of
// the scaled pixel lands inside it at any scale.
QStringList at(QPoint global)
{
    const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    // Adding 0.5 aims at the middle of the scaled pixel before scaling, e.g. ratio 1.5 and x 10
    // give floor(10.5 * 1.5) = 15, inside screen pixels 15 to 16.5 that scaled pixel 10 covers.
    return {QString::number(int(std::floor((global.x() + 0.5) * ratio))),
            QString::number(int(std::floor((global.y() + 0.5) * ratio)))};
}

} // namespace

bool run(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool moveTo(QPoint global)
{
    return run(QStringList{QStringLiteral("mousemove")} + at(global));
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
    // Two clicks of button 1, 40 ms apart, in one xdotool run.
    return run({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("1")});
}

bool drag(QPoint from, QPoint to)
{
    // The whole drag is one command line of chained subcommands, so the press, the moves and the
    // release run in a single process in order.
    QStringList arguments = QStringList{QStringLiteral("mousemove")} + at(from);
    arguments << QStringLiteral("mousedown") << QStringLiteral("1");
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing lands the last step, i == steps, exactly on to; from (0,0)
        // to (8,4) moves through (2,1), (4,2), (6,3) and (8,4).
        const QPoint step = from + (to - from) * i / steps;
        arguments << QStringLiteral("mousemove") << at(step);
    }
    arguments << QStringLiteral("mouseup") << QStringLiteral("1");
    return run(arguments);
}

} // namespace Pointer

#pragma once

#include "platform/commandrunner.h"

#include <QHash>
#include <QStringList>

// Records every command instead of running it, and answers from a table: a command line
// (program and arguments joined by blanks) may be given an output or a failure.
class RecordingRunner : public CommandRunner
{
public:
    QStringList commands;
    QHash<QString, QByteArray> outputs;
    QStringList failing;

    Result run(const QString &program, const QStringList &arguments) override
    {
        const QString line = (QStringList{program} + arguments).join(QLatin1Char(' '));
        commands << line;
        Result r;
        r.started = true;
        r.exitCode = failing.contains(line) ? 1 : 0;
        r.output = outputs.value(line);
        return r;
    }
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs an outside program with an argument list and reports how it ended. The desktop layer
// talks to gsettings, xfconf-query and the session bus through it, so tests can read back the
// exact commands instead of changing a real desktop.
class CommandRunner
{
public:
    struct Result {
        bool started = false;
        int exitCode = -1;
        QByteArray output; // standard output

        bool ok() const { return started && exitCode == 0; }
    };

    virtual ~CommandRunner() = default;
    virtual Result run(const QString &program, const QStringList &arguments) = 0;
};

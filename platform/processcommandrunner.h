#pragma once

#include "commandrunner.h"

// Runs the program found on the search path by its absolute name, never through a shell, and
// waits for it to end.
class ProcessCommandRunner : public CommandRunner
{
public:
    explicit ProcessCommandRunner(int timeoutMs = 30000) : m_timeoutMs(timeoutMs) {}

    Result run(const QString &program, const QStringList &arguments) override;

private:
    int m_timeoutMs;
};

#pragma once

#include <QString>

namespace velisto::desktophost
{

// Where the pages' console messages go when VELISTO_DESKTOP_CONSOLE_LOG names a file: one line a
// message, "<screen>\t<info|warning|error>\t<source>:<line>\t<message>", appended. Tests and
// benchmarks read what a page reports there.
class ConsoleLog
{
public:
    enum class Level { Info, Warning, Error };

    static ConsoleLog fromEnvironment();
    explicit ConsoleLog(const QString &file = QString());

    bool enabled() const { return !m_file.isEmpty(); }
    void append(int screen, Level level, const QString &source, int line,
                const QString &message) const;

    static QString levelName(Level level);

private:
    QString m_file;
};

} // namespace velisto::desktophost

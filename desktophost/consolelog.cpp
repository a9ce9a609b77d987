/*
 * Appends the pages' console messages to the file named by the environment, one tab-separated line
 * each, and does nothing when no file is named. fromEnvironment reads the name once; append then
 * opens, writes and closes the file for each message.
 */
#include "consolelog.h"

#include <QFile>

namespace velisto::desktophost
{

ConsoleLog ConsoleLog::fromEnvironment()
{
    return ConsoleLog(qEnvironmentVariable("VELISTO_DESKTOP_CONSOLE_LOG"));
}

ConsoleLog::ConsoleLog(const QString &file) : m_file(file)
{
}

QString ConsoleLog::levelName(Level level)
{
    switch (level) {
    case Level::Info:
        return QStringLiteral("info");
    case Level::Warning:
        return QStringLiteral("warning");
    case Level::Error:
        return QStringLiteral("error");
    }
    // Reached only for a value outside the listed levels.
    return QStringLiteral("info");
}

void ConsoleLog::append(int screen, Level level, const QString &source, int line,
                        const QString &message) const
{
    if (m_file.isEmpty())
        return;
    QString text = message;
    // Line breaks become a backslash followed by r or n, so "a", newline, "b" is written on one
    // line as a\nb.
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const QString entry = QStringLiteral("%1\t%2\t%3:%4\t%5\n")
                              .arg(screen)
                              .arg(levelName(level), source)
                              .arg(line)
                              .arg(text);
    // Opened for each line, so a reader always sees whole lines and nothing stays open.
    QFile f(m_file);
    // When the file cannot be opened, the message is dropped silently.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(entry.toUtf8());
}

} // namespace velisto::desktophost

#pragma once

#include <QString>
#include <QStringList>

namespace velisto::desktophost
{

// A launcher (.desktop file) on the desktop, read the freedesktop way: its name and icon in the
// user's language, and its command as an argument list (never handed to a shell).
class DesktopEntry
{
public:
    enum class Type { Invalid, Application, Link, Directory };

    // locale: e.g. "zh_CN.UTF-8" or "sr_RS@latin"; the names of the nearest language win.
    static DesktopEntry read(const QString &path, const QString &locale);
    static DesktopEntry parse(const QByteArray &bytes, const QString &path, const QString &locale);
    // The user's language for names, from LC_ALL, LC_MESSAGES or LANG.
    static QString userLocale();

    bool isValid() const { return m_type != Type::Invalid; }
    Type type() const { return m_type; }
    QString name() const { return m_name; }
    QString icon() const { return m_icon; }
    QString url() const { return m_url; }
    bool terminal() const { return m_terminal; }
    QString workingDirectory() const { return m_workingDirectory; }
    // Exec split into arguments with its field codes filled in for no files; empty when Exec is
    // missing or not well formed.
    QStringList command() const { return m_command; }

    // Exec's quoting and field codes; empty on a quoting fault.
    static QStringList splitExec(const QString &exec, const QString &name, const QString &icon,
                                 const QString &path);
    // A launcher is trusted when the user made it executable, as the desktops ask.
    static bool trusted(const QString &path);

private:
    Type m_type = Type::Invalid;
    QString m_name;
    QString m_icon;
    QString m_url;
    QString m_workingDirectory;
    bool m_terminal = false;
    QStringList m_command;
};

} // namespace velisto::desktophost

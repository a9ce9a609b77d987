#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// Private configuration, data, cache and runtime folders for one test, in a temporary folder that
// goes with it. While it lives, this process's XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and
// XDG_RUNTIME_DIR point into it and
// gsettings keeps its values in a key file there, so the registry store, the autostart entry,
// the Windows folder and the desktop's settings land there and nowhere else; the environment is
// put back afterwards. A program the test starts gets the same folders from environment().
class PrivateHome
{
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString configHome() const { return path() + QStringLiteral("/config"); }
    QString dataHome() const { return path() + QStringLiteral("/data"); }
    QString cacheHome() const { return path() + QStringLiteral("/cache"); }
    // Private to the user, as a runtime folder must be.
    QString runtimeDir() const { return path() + QStringLiteral("/runtime"); }
    // The Windows folder with its System folder, as the program makes it.
    QString windowsDir() const { return dataHome() + QStringLiteral("/velisto/windows"); }
    // The registry store's two files and the autostart entry.
    QString machineStore() const;
    QString userStore() const;
    QString autostartFile() const;

    // This process's environment with the private folders, for a program the test starts.
    QProcessEnvironment environment() const;

    // A file's bytes, empty when it cannot be read.
    static QByteArray read(const QString &file);
    // Writes a file and the folders it needs; throws when it cannot.
    static void write(const QString &file, const QByteArray &bytes);

    // A value under HKEY_CURRENT_USER, text or number as text; empty when missing.
    static QString userValue(const char *key, const char *name);
    static void setUserString(const char *key, const char *name, const QString &value);

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_saved;
};

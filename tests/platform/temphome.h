#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// Private configuration and data folders for one test: the registry store, gsettings' key
// file and the Windows folder land there. The environment is put back afterwards.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }
    QString dataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    // A Windows folder with its System folder, as the program makes it.
    QString windowsDir() const { return dataHome() + QStringLiteral("/velisto/windows"); }

    // A value under HKEY_CURRENT_USER, text or number as text; empty when missing.
    static QString userValue(const char *key, const char *name);
    static void setUserString(const char *key, const char *name, const QString &value);

private:
    void save(const char *name);
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, std::optional<QByteArray>>> m_saved;
};

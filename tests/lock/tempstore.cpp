/*
 * Points XDG_CONFIG_HOME at a temporary folder for as long as the object lives, writes the machine
 * hive below it as REGEDIT4 text, and puts the old setting back in the destructor.
 */
#include "tempstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Keeps both the old value and whether the variable was set at all, so an empty value and a
// missing one are told apart.
TempStore::TempStore()
    : m_savedConfigHome(qgetenv("XDG_CONFIG_HOME")),
      m_hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    // Set after the saves above, so the old value is kept before it is overwritten.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
}

TempStore::~TempStore()
{
    // Unsets the variable if it was unset before, so it does not come back as an empty value.
    if (m_hadConfigHome)
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString TempStore::hivePath() const
{
    return m_dir.filePath(QStringLiteral("velisto/registry/HKEY_LOCAL_MACHINE.reg"));
}

void TempStore::writeWord(const QByteArray &valueLine)
{
    writeHive(valueLine + "\r\n");
}

void TempStore::writeEmptyKey()
{
    writeHive(QByteArray());
}

void TempStore::makeUnreadable()
{
    // A folder at the hive's path makes reading it fail.
    QDir().mkpath(hivePath());
}

QByteArray TempStore::hiveBytes() const
{
    QFile file(hivePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempStore::writeHive(const QByteArray &body)
{
    // The registry folders under the temporary home are made first.
    QDir().mkpath(QFileInfo(hivePath()).path());
    // QSaveFile writes the text in full and puts it in place only on commit().
    QSaveFile file(hivePath());
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the test store %s", qPrintable(hivePath()));
    // The body sits between the header with the key line and a closing CRLF.
    file.write("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n" + body +
               "\r\n");
    // A hive that cannot be written stops the test program.
    if (!file.commit())
        qFatal("cannot write the test store %s", qPrintable(hivePath()));
}

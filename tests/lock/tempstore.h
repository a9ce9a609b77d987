#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A private registry store for one test: its own XDG_CONFIG_HOME (set for this process while the
// object lives, and handed to the programs a test starts) with the machine hive written as the
// REGEDIT4 text the registry layer keeps.
class TempStore
{
public:
    TempStore();
    ~TempStore();
    TempStore(const TempStore &) = delete;
    TempStore &operator=(const TempStore &) = delete;

    QString configHome() const { return m_dir.path(); }
    QString hivePath() const;

    // Writes the lock's key holding one value line, e.g. "\"word\"=dword:00003039".
    void writeWord(const QByteArray &valueLine);
    // Writes the lock's key without any value.
    void writeEmptyKey();
    // Puts a folder where the hive file belongs, so that reading it fails.
    void makeUnreadable();

    // The hive file's bytes; empty when there is none.
    QByteArray hiveBytes() const;

private:
    void writeHive(const QByteArray &body);

    QTemporaryDir m_dir;
    QByteArray m_savedConfigHome;
    bool m_hadConfigHome;
};

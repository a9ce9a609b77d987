/*
 * Writes the lock's registry key into this test's machine store file as REGEDIT4 text, or puts a
 * folder at that path so that reading it fails.
 */
#include "lockstore.h"

#include <QDir>

void LockStore::writeWord(const QByteArray &valueLine)
{
    // Each value line gets its CRLF ending here.
    writeHive(valueLine + "\r\n");
}

void LockStore::writeEmptyKey()
{
    writeHive(QByteArray());
}

void LockStore::makeUnreadable()
{
    // A folder at the file's path makes reading the store fail.
    QDir().mkpath(machineStore());
}

void LockStore::writeHive(const QByteArray &body)
{
    // Wraps the body in the REGEDIT4 header and the key line.
    write(machineStore(),
          "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n" + body + "\r\n");
}

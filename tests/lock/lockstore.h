#pragma once

#include "tests/support/privatehome.h"

#include <QByteArray>

// A test's private folders with the lock's key in the machine store, written as the REGEDIT4
// text the registry layer keeps.
class LockStore : public PrivateHome
{
public:
    // Writes the lock's key holding one value line, e.g. "\"word\"=dword:00003039".
    void writeWord(const QByteArray &valueLine);
    // Writes the lock's key without any value.
    void writeEmptyKey();
    // Puts a folder where the store file belongs, so that reading it fails.
    void makeUnreadable();

    // The store file's bytes; empty when there is none.
    QByteArray hiveBytes() const { return read(machineStore()); }

private:
    void writeHive(const QByteArray &body);
};

#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One running Brenvik per user: a lock file in the runtime folder, released when the process
// ends (also when it dies: a stale lock of a dead process is taken over).
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();

    // True when this process is the only one; false when another instance holds the lock.
    bool acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};

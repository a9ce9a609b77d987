#pragma once

#include <filesystem>

namespace velisto::registry
{

// An exclusive lock on a lock file, held from construction to destruction. Both programs take it
// around every read-modify-write of the store, so neither loses the other's change.
class FileLock
{
public:
    explicit FileLock(const std::filesystem::path &file);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool locked() const { return m_fd >= 0; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace velisto::registry

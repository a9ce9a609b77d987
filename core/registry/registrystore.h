#pragma once

#include "core/registry/regfile.h"
#include "core/registry/registry.h"

#include <filesystem>
#include <functional>

namespace velisto::registry
{

// One root of the registry kept as a REGEDIT4 file, $XDG_CONFIG_HOME/velisto/registry/
// HKEY_LOCAL_MACHINE.reg or HKEY_CURRENT_USER.reg. Both programs use it at once: every change
// is a read-modify-write under an exclusive lock on "<file>.lock", written atomically.
class RegistryStore
{
public:
    explicit RegistryStore(Root root);
    explicit RegistryStore(std::filesystem::path file);

    // The folder that holds the files; empty when the user's config folder is unknown.
    static std::filesystem::path folder();
    static const char *rootName(Root root);

    const std::filesystem::path &file() const { return m_file; }

    // What the file holds now; a missing, unreadable or oversized file reads as empty.
    RegFile read() const;

    // Applies change to the current contents and, when it reports a change, writes the result
    // and then runs afterWrite, still under the lock. Temporary files of writers that died
    // mid-write are removed first. A damaged file is first kept beside the
    // store as "<file>.damaged". Returns 0, StatusAccessDenied when the store cannot be read
    // whole or written, or StatusNoSystemResources when the result would be too large.
    int update(const std::function<bool(RegFile &)> &change,
               const std::function<void()> &afterWrite = {}) const;

private:
    std::filesystem::path m_file;
};

} // namespace velisto::registry

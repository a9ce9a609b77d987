/*
 * Gives one test its own configuration folder. The constructor makes a unique folder under the
 * system temporary directory and points XDG_CONFIG_HOME at it, remembering any earlier value. The
 * destructor restores or unsets that variable and deletes the folder. In between, storeFile and
 * autostartFile compute where files are expected below the folder. The static read and write move
 * raw bytes, and write goes through the registry's own folder-making and atomic-write helpers.
 */
#include "tempconfig.h"

#include "core/registry/filewrite.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempConfig::TempConfig()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable buffer that ends in
    // exactly those six characters.
    std::string pattern = (std::filesystem::temp_directory_path() / "velisto-registry-XXXXXX");
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder");
    m_folder = pattern;
    // When the variable was unset, m_oldConfigHome stays empty, and the destructor then unsets it
    // instead of restoring a value.
    if (const char *old = std::getenv("XDG_CONFIG_HOME"))
        m_oldConfigHome = old;
    ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
}

TempConfig::~TempConfig()
{
    if (m_oldConfigHome)
        ::setenv("XDG_CONFIG_HOME", m_oldConfigHome->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    // Tests may leave folders read-only; open them up again so everything can go.
    std::error_code error;
    // The error_code overloads keep the destructor from throwing. Each entry regains owner read,
    // write and execute before remove_all, because a folder without write permission cannot have
    // its entries deleted.
    for (auto it = std::filesystem::recursive_directory_iterator(m_folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(m_folder, error);
}

std::filesystem::path TempConfig::storeFile(velisto::registry::Root root) const
{
    // Any root other than LocalMachine maps to the current-user file.
    return m_folder / "velisto" / "registry" /
           (root == velisto::registry::Root::LocalMachine ? "HKEY_LOCAL_MACHINE.reg"
                                                          : "HKEY_CURRENT_USER.reg");
}

std::filesystem::path TempConfig::autostartFile() const
{
    return m_folder / "autostart" / "velisto.desktop";
}

std::string TempConfig::read(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    // A missing or unreadable file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void TempConfig::write(const std::filesystem::path &file, const std::string &bytes)
{
    // The parent folders are made first; a nonzero status from either helper throws with the path.
    if (velisto::registry::makeFolders(file.parent_path()) != 0 ||
        velisto::registry::writeFileAtomically(file, bytes) != 0)
        throw std::runtime_error("cannot write " + file.string());
}

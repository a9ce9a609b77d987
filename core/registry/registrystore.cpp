#include "registrystore.h"

#include "confighome.h"
#include "filelock.h"
#include "filewrite.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velisto::registry
{

namespace
{

enum class ReadState { Missing, Read, TooLarge, Unreadable };

struct FileBytes {
    ReadState state = ReadState::Missing;
    std::string bytes;
};

// Reads at most one byte past the size limit, so a huge file costs nothing to notice.
FileBytes readFile(const std::filesystem::path &file)
{
    FileBytes result;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.state = errno == ENOENT ? ReadState::Missing : ReadState::Unreadable;
        return result;
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.state = ReadState::Unreadable;
        return result;
    }
    result.state = ReadState::Read;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.state = ReadState::Unreadable;
            break;
        }
        if (n == 0)
            break;
        result.bytes.append(buffer, size_t(n));
        if (result.bytes.size() > RegFile::MaxFileBytes) {
            result.state = ReadState::TooLarge;
            break;
        }
    }
    ::close(fd);
    if (result.state != ReadState::Read)
        result.bytes.clear();
    return result;
}

// Puts the damaged file aside under "<file>.damaged": a second name for the same file where
// hard links work, else a copy; either way through a temporary name, so an older copy stays
// whole until the new one is complete.
bool keepDamaged(const std::filesystem::path &file)
{
    std::filesystem::path damaged = file;
    damaged += ".damaged";
    std::filesystem::path temp = damaged;
    temp += ".tmp";
    ::unlink(temp.c_str());
    if (::link(file.c_str(), temp.c_str()) != 0) {
        std::error_code error;
        if (!std::filesystem::copy_file(file, temp, error))
            return false;
    }
    if (::rename(temp.c_str(), damaged.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Whether name is one of the temporary files writeFileAtomically makes for file:
// ".<name>.XXXXXX", six letters or digits.
bool isTempOf(const std::string &name, const std::filesystem::path &file)
{
    const std::string prefix = "." + file.filename().string() + ".";
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// Removes the temporary files that writers killed mid-write left behind. Only a writer holding
// the store's lock makes one, so while the caller holds it every such file is an orphan.
void removeOrphanedTemps(const std::filesystem::path &file)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(file.parent_path(), error);
    if (error)
        return;
    for (const auto &entry : entries) {
        const std::filesystem::path path = entry.path();
        struct stat st {
        };
        if (isTempOf(path.filename().string(), file) && ::lstat(path.c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
}

} // namespace

RegistryStore::RegistryStore(Root root)
{
    const std::filesystem::path base = folder();
    if (!base.empty())
        m_file = base / (std::string(rootName(root)) + ".reg");
}

RegistryStore::RegistryStore(std::filesystem::path file) : m_file(std::move(file))
{
}

std::filesystem::path RegistryStore::folder()
{
    const std::filesystem::path config = configHome();
    return config.empty() ? config : config / "velisto" / "registry";
}

const char *RegistryStore::rootName(Root root)
{
    return root == Root::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

RegFile RegistryStore::read() const
{
    if (m_file.empty())
        return {};
    const FileBytes file = readFile(m_file);
    if (file.state == ReadState::Read)
        return RegFile::parse(file.bytes);
    RegFile empty;
    if (file.state == ReadState::TooLarge)
        empty.markDamaged();
    return empty;
}

int RegistryStore::update(const std::function<bool(RegFile &)> &change,
                          const std::function<void()> &afterWrite) const
{
    if (m_file.empty() || makeFolders(m_file.parent_path()) != 0)
        return StatusAccessDenied;
    std::filesystem::path lockName = m_file;
    lockName += ".lock";
    const FileLock lock(lockName);
    if (!lock.locked())
        return StatusAccessDenied;
    removeOrphanedTemps(m_file);

    const FileBytes current = readFile(m_file);
    // Replacing a file that could not be read would lose whatever it holds.
    if (current.state == ReadState::Unreadable)
        return StatusAccessDenied;
    RegFile contents;
    if (current.state == ReadState::Read)
        contents = RegFile::parse(current.bytes);
    else if (current.state == ReadState::TooLarge)
        contents.markDamaged();

    if (!change(contents))
        return 0;
    const std::string bytes = contents.serialize();
    if (bytes.size() > RegFile::MaxFileBytes)
        return StatusNoSystemResources;
    if (contents.damaged() && !keepDamaged(m_file))
        return StatusAccessDenied;
    if (writeFileAtomically(m_file, bytes) != 0)
        return StatusAccessDenied;
    if (afterWrite)
        afterWrite();
    return 0;
}

} // namespace velisto::registry

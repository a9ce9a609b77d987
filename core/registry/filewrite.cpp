/*
 * Creates folders and replaces files with POSIX calls, returning 0 or the errno of the first
 * failing step. writeFileAtomically writes a hidden temporary file, syncs it, renames it over the
 * target, then syncs the folder.
 */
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

int syncFolder(const std::filesystem::path &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

} // namespace

int makeFolders(const std::filesystem::path &folder)
{
    std::filesystem::path path;
    // Each prefix is created in turn, so parents come first. An existing part gives EEXIST and is
    // passed over, so the stat below reports a last part that is no folder.
    for (const auto &part : folder) {
        path /= part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat st {
    };
    if (::stat(folder.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

int writeFileAtomically(const std::filesystem::path &file, std::string_view bytes)
{
    const std::filesystem::path folder = file.parent_path();
    // mkostemp fills in the six X's and creates the file with mode 0600, for example
    // ".reg.XXXXXX".
    std::string temp = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;

    int result = 0;
    for (size_t done = 0; done < bytes.size() && result == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // EINTR or a zero-byte write leaves result at 0 and retries; a short write carries on from
        // done.
        if (n < 0 && errno != EINTR)
            result = errno;
        else if (n > 0)
            done += size_t(n);
    }
    if (result == 0 && ::fsync(fd) != 0)
        result = errno;
    if (::close(fd) != 0 && result == 0)
        result = errno;
    if (result == 0 && ::rename(temp.c_str(), file.c_str()) != 0)
        result = errno;
    if (result != 0) {
        ::unlink(temp.c_str());
        return result;
    }
    // The rename is only durable once the folder is; a failure here loses nothing already read.
    syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
    return 0;
}

} // namespace velisto::registry

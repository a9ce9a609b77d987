/*
 * Walks a folder tree one entry at a time as a state machine. In Between, next pops a folder off
 * the stack and opens it. In Reading, nextInFolder returns matching files and collects subfolder
 * names. In Folders, each decoded subfolder is reported and then queued for the walk, and Over
 * ends it. Paths are carried as raw bytes for the system calls and as text for the caller. start
 * resets all walk state, and fail ends the walk, keeping errno and the folder being read.
 */
#include "foldersearch.h"

#include "namepattern.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{

// Other covers every entry that is neither listed nor entered.
enum class Kind { File, Folder, Other };

// What an entry is, looking through a link only to find a file: a link to a folder is not
// entered.
Kind kindOf(int dirFd, const dirent *entry)
{
    // d_type saves a stat call. When the file system leaves it DT_UNKNOWN, fstatat without
    // following links still sees a link as a link.
    unsigned char type = entry->d_type;
    struct stat st;
    if (type == DT_UNKNOWN) {
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Kind::Other;
        type = S_ISDIR(st.st_mode)   ? DT_DIR
               : S_ISREG(st.st_mode) ? DT_REG
               : S_ISLNK(st.st_mode) ? DT_LNK
                                     : DT_UNKNOWN;
    }
    if (type == DT_REG)
        return Kind::File;
    if (type == DT_DIR)
        return Kind::Folder;
    // Only here is a link followed, and only a regular file as its target counts; a broken link
    // fails fstatat and becomes Other.
    if (type == DT_LNK && fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
        return Kind::File;
    // Pipes, sockets and devices are no files to show: opening a pipe would block.
    return Kind::Other;
}

// The name as text, or nothing when its bytes are not valid UTF-8 and so would not lead back
// to the file.
bool decodeName(const char *bytes, size_t length, QString &out)
{
    // Bytes that are not valid UTF-8 become U+FFFD. A name that really contains that character
    // still passes, because encoding it again gives back the same bytes.
    out = QString::fromUtf8(bytes, qsizetype(length));
    if (!out.contains(QChar::ReplacementCharacter))
        return true;
    return out.toUtf8() == QByteArrayView(bytes, qsizetype(length));
}

} // namespace

FolderSearch::FolderSearch(const NamePattern &pattern) : m_pattern(pattern)
{
}

FolderSearch::~FolderSearch() = default;

void FolderSearch::DirCloser::operator()(void *dir) const
{
    closedir(static_cast<DIR *>(dir));
}

void FolderSearch::start(const QString &folder)
{
    QString top = folder;
    if (!top.endsWith(QLatin1Char('/')))
        top += QLatin1Char('/');
    // A fresh Outcome starts as completed with nothing skipped.
    m_outcome = Outcome();
    m_stack.clear();
    // Both forms of the top folder end in '/', as every Pending does.
    m_stack.push_back({QFile::encodeName(top), top});
    // The set of walked folders is cleared, so a new walk does not skip folders that an earlier
    // walk saw.
    m_walked.clear();
    m_dir.reset();
    // Between makes the first call to next open the top folder.
    m_phase = Phase::Between;
}

void FolderSearch::fail()
{
    m_outcome.completed = false;
    // errno has to still hold the failed call's value here; both callers call fail straight after
    // the failing call.
    m_outcome.error = errno;
    // m_here is the folder popped last, which is the one that could not be read.
    m_outcome.failedFolder = m_here.text;
    m_dir.reset();
    m_stack.clear();
    m_phase = Phase::Over;
}

std::optional<FolderSearch::Found> FolderSearch::next()
{
    for (;;) {
        switch (m_phase) {
        case Phase::Over:
            return std::nullopt;
        case Phase::Between: {
            if (m_stack.empty()) {
                m_phase = Phase::Over;
                return std::nullopt;
            }
            m_here = std::move(m_stack.back());
            m_stack.pop_back();
            DIR *dir = opendir(m_here.bytes.constData());
            if (!dir) {
                fail();
                return std::nullopt;
            }
            m_dir.reset(dir);
            struct stat self;
            // A folder whose device and inode were walked before is closed and skipped. If fstat
            // fails, the folder is walked anyway.
            if (fstat(dirfd(dir), &self) == 0 &&
                !m_walked.insert({self.st_dev, self.st_ino}).second) {
                m_dir.reset();
                continue;
            }
            m_subNames.clear();
            m_phase = Phase::Reading;
            continue;
        }
        case Phase::Reading:
            if (std::optional<Found> found = nextInFolder())
                return found;
            continue;
        case Phase::Folders:
            if (m_nextSub < m_subs.size()) {
                const Pending &sub = m_subs[m_nextSub++];
                // chopped(1) drops the trailing '/' that the text path carries.
                return Found{Found::Kind::Folder, sub.text.chopped(1)};
            }
            for (auto it = m_subs.rbegin(); it != m_subs.rend(); ++it)
                m_stack.push_back(std::move(*it));
            m_dir.reset();
            m_phase = Phase::Between;
            continue;
        }
    }
}

// Reads the open folder on to its next matching file; at its end notes its subfolders.
std::optional<FolderSearch::Found> FolderSearch::nextInFolder()
{
    DIR *dir = static_cast<DIR *>(m_dir.get());
    const int fd = dirfd(dir);
    QString name;
    for (;;) {
        // readdir returns null both at the end and on error; only errno tells the two apart, so it
        // is cleared before each call.
        errno = 0;
        const dirent *entry = readdir(dir);
        if (!entry)
            break;
        const char *raw = entry->d_name;
        // This skips ".", ".." and every hidden name.
        if (raw[0] == '.')
            continue;
        const Kind kind = kindOf(fd, entry);
        if (kind == Kind::Folder) {
            // Folder names are kept raw and decoded only once the folder has been read to its end.
            m_subNames.emplace_back(raw);
        } else if (kind == Kind::File) {
            const size_t length = std::strlen(raw);
            // The pattern is tried on the raw bytes first, so a name that does not match is
            // neither decoded nor counted as skipped.
            if (!m_pattern.matchesUtf8(QByteArrayView(raw, qsizetype(length))))
                continue;
            // A matching file whose name cannot be decoded is counted and the loop moves on. A
            // returned file leaves the phase at Reading, so the next call carries on with readdir
            // from here.
            if (!decodeName(raw, length, name))
                ++m_outcome.skippedNames;
            else
                return Found{Found::Kind::File, m_here.text + name};
        }
    }
    if (errno != 0) {
        fail();
        return std::nullopt;
    }

    m_subs.clear();
    m_nextSub = 0;
    // Subfolder names that cannot be decoded are counted and left out of both the report and the
    // walk.
    for (const QByteArray &raw : m_subNames) {
        if (!decodeName(raw.constData(), size_t(raw.size()), name)) {
            ++m_outcome.skippedNames;
            continue;
        }
        m_subs.push_back({m_here.bytes + raw + '/', m_here.text + name + QLatin1Char('/')});
    }
    // In Folders, next reports each kept subfolder before any of them is entered.
    m_phase = Phase::Folders;
    return std::nullopt;
}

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

enum class Kind { File, Folder, Other };

// What an entry is, looking through a link only to find a file: a link to a folder is not
// entered.
Kind kindOf(int dirFd, const dirent *entry)
{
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
    if (type == DT_LNK && fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
        return Kind::File;
    // Pipes, sockets and devices are no files to show: opening a pipe would block.
    return Kind::Other;
}

// The name as text, or nothing when its bytes are not valid UTF-8 and so would not lead back
// to the file.
bool decodeName(const char *bytes, size_t length, QString &out)
{
    out = QString::fromUtf8(bytes, qsizetype(length));
    if (!out.contains(QChar::ReplacementCharacter))
        return true;
    return out.toUtf8() == QByteArrayView(bytes, qsizetype(length));
}

struct Pending {
    QByteArray bytes; // both end in "/"
    QString text;
};

class DirCloser
{
public:
    explicit DirCloser(DIR *dir) : m_dir(dir) {}
    ~DirCloser() { closedir(m_dir); }
    DirCloser(const DirCloser &) = delete;
    DirCloser &operator=(const DirCloser &) = delete;

private:
    DIR *m_dir;
};

} // namespace

FolderSearch::FolderSearch(const NamePattern &pattern) : m_pattern(pattern)
{
}

FolderSearch::Outcome FolderSearch::run(const QString &folder)
{
    Outcome outcome;
    QString top = folder;
    if (!top.endsWith(QLatin1Char('/')))
        top += QLatin1Char('/');

    // Depth first without recursion: a folder's subfolders go on the stack last to first, so
    // the first is walked next, with everything under it, before the second.
    std::vector<Pending> stack;
    stack.push_back({QFile::encodeName(top), top});
    std::set<std::pair<dev_t, ino_t>> walked;
    std::vector<QByteArray> subNames;
    std::vector<Pending> subs;

    while (!stack.empty()) {
        const Pending here = std::move(stack.back());
        stack.pop_back();

        DIR *dir = opendir(here.bytes.constData());
        if (!dir) {
            outcome.completed = false;
            outcome.error = errno;
            outcome.failedFolder = here.text;
            return outcome;
        }
        DirCloser closer(dir);
        const int fd = dirfd(dir);
        struct stat self;
        if (fstat(fd, &self) == 0 && !walked.insert({self.st_dev, self.st_ino}).second)
            continue;

        subNames.clear();
        QString name;
        for (;;) {
            errno = 0;
            const dirent *entry = readdir(dir);
            if (!entry)
                break;
            const char *raw = entry->d_name;
            if (raw[0] == '.')
                continue;
            const Kind kind = kindOf(fd, entry);
            if (kind == Kind::Folder) {
                subNames.emplace_back(raw);
            } else if (kind == Kind::File) {
                const size_t length = std::strlen(raw);
                if (!m_pattern.matchesUtf8(QByteArrayView(raw, qsizetype(length))))
                    continue;
                if (!decodeName(raw, length, name))
                    ++outcome.skippedNames;
                else if (fileFound)
                    fileFound(here.text + name);
            }
        }
        if (errno != 0) {
            outcome.completed = false;
            outcome.error = errno;
            outcome.failedFolder = here.text;
            return outcome;
        }

        subs.clear();
        for (const QByteArray &raw : subNames) {
            if (!decodeName(raw.constData(), size_t(raw.size()), name)) {
                ++outcome.skippedNames;
                continue;
            }
            QString text = here.text + name;
            if (folderFound)
                folderFound(text);
            subs.push_back({here.bytes + raw + '/', text + QLatin1Char('/')});
        }
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            stack.push_back(std::move(*it));
    }
    return outcome;
}

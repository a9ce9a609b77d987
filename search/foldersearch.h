#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <sys/types.h>
#include <utility>
#include <vector>

class NamePattern;

// The walk under a folder: the matching files of a folder in the order the file system lists
// them, then everything under its first subfolder, then under its second, and so on.
// Names starting with "." are hidden: neither listed nor entered. Only ordinary files are listed
// (a link to one too); links to folders are not entered, so a link loop cannot keep the walk
// going, and a folder reached twice (a bind mount) is walked once.
// The walk is pulled one entry at a time, so its caller can stop between entries and go on later.
class FolderSearch
{
public:
    struct Outcome {
        bool completed = true;
        QString failedFolder; // the folder that could not be read, when not completed
        int error = 0;        // its errno
        // Matching files and folders whose names are not valid text: they could be neither
        // opened nor entered by their names, so they are left out and only counted.
        qsizetype skippedNames = 0;
    };
    struct Found {
        enum class Kind { File, Folder };
        Kind kind;
        // A file as the folder with a trailing separator followed by its name; a subfolder
        // (no trailing separator) as it is noted for the walk, before any of them is entered.
        QString path;
    };

    explicit FolderSearch(const NamePattern &pattern);
    ~FolderSearch();
    FolderSearch(const FolderSearch &) = delete;
    FolderSearch &operator=(const FolderSearch &) = delete;

    // Begins a walk of the folder ("/a/b" and "/a/b/" walk the same).
    void start(const QString &folder);
    // The walk's next entry; nothing once it is over. It stops at the first folder that cannot
    // be read; what was found up to then has been returned.
    std::optional<Found> next();
    const Outcome &outcome() const { return m_outcome; }

private:
    struct Pending {
        QByteArray bytes; // both end in "/"
        QString text;
    };
    struct DirCloser {
        void operator()(void *dir) const;
    };
    enum class Phase { Between, Reading, Folders, Over };

    std::optional<Found> nextInFolder();
    void fail();

    const NamePattern &m_pattern;
    Outcome m_outcome;
    Phase m_phase = Phase::Over;
    // Depth first without recursion: a folder's subfolders go on the stack last to first, so
    // the first is walked next, with everything under it, before the second.
    std::vector<Pending> m_stack;
    std::set<std::pair<dev_t, ino_t>> m_walked;
    Pending m_here;
    std::unique_ptr<void, DirCloser> m_dir;
    std::vector<QByteArray> m_subNames;
    std::vector<Pending> m_subs;
    size_t m_nextSub = 0;
};

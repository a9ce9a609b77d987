#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// A list file: the number of paths on the first line, then one quoted path a line, in the code
// page of the program's own files with CR LF.
class ListFile
{
public:
    struct Content {
        QStringList paths; // the paths read, in order
        bool complete;     // false when the file ended or broke before the count was reached
    };

    static QByteArray serialize(const QStringList &paths);
    // Nothing when the first line holds no count from 0 to 32767: such a file is no list file.
    static std::optional<Content> parse(const QByteArray &bytes);

    // A path with a line break cannot stand on one line of the file.
    static bool fitsOnOneLine(const QString &path);

    // Reads a whole list file; nothing when it cannot be read or is far larger than any list.
    static std::optional<QByteArray> readFile(const QString &fileName);
    static bool writeFile(const QString &fileName, const QStringList &paths);

    static constexpr int MaxPaths = 32767;
};

#pragma once

#include <QByteArray>
#include <QString>

// Every file the program writes goes through a temporary file that replaces the target only
// when complete, so a crash or a full disk never leaves half a file.
namespace SavedFile
{

// Writes the bytes; false when the file could not be written whole.
bool write(const QString &path, const QByteArray &bytes);

// Copies a file in chunks; copying a file onto itself is safe.
bool copy(const QString &from, const QString &to);

} // namespace SavedFile

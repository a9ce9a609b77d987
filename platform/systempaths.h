#pragma once

#include <QString>

// Folders that the program's Windows ancestry expects, placed where this system keeps them.
namespace SystemPaths
{

// The program's folder, ending in a separator.
QString appDir();

// The name of the file that an installation lays into the program folder: a folder holding it
// is shared by every account and never written to.
QString installedMarker();

// The user's own folder $XDG_DATA_HOME/velisto/, ending in a separator, created private to the
// user (0700) on first use.
QString dataDir();

// Where the program writes the files it keeps beside itself (set.ini, list files, Invert.bmp):
// the program folder while it is the running user's own (owned by them, writable, not an
// installed one), else dataDir(). Programs and libraries are never taken from here.
QString userDir(const QString &appDir);

// Stands in for the Windows directory: $XDG_DATA_HOME/velisto/windows, no trailing separator,
// created with its System folder on first use.
QString windowsDir();

// The first folder the file list shows after a first start.
QString firstRunFolder();

} // namespace SystemPaths

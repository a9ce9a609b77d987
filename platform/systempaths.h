#pragma once

#include <QString>

// Folders that the program's Windows ancestry expects, placed where this system keeps them.
namespace SystemPaths
{

// The program's folder, ending in a separator.
QString appDir();

// Stands in for the Windows directory: $XDG_DATA_HOME/velisto/windows, no trailing separator,
// created with its System folder on first use.
QString windowsDir();

// The first folder the file list shows after a first start.
QString firstRunFolder();

} // namespace SystemPaths

#pragma once

#include <filesystem>
#include <string_view>

namespace velisto::registry
{

// Creates the folder and any missing parents, private to the user (0700) as the base directory
// rules ask. Returns 0 or an errno value.
int makeFolders(const std::filesystem::path &folder);

// Replaces file with bytes through a temporary file in the same folder and a rename, so readers
// see the old or the new contents and never half of them. The file is private to the user.
// Returns 0 or an errno value.
int writeFileAtomically(const std::filesystem::path &file, std::string_view bytes);

} // namespace velisto::registry

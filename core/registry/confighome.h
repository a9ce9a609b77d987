#pragma once

#include <filesystem>

namespace velisto::registry
{

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config; empty when neither is known.
std::filesystem::path configHome();

} // namespace velisto::registry

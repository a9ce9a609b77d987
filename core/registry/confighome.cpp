#include "confighome.h"

#include <cstdlib>

namespace velisto::registry
{

std::filesystem::path configHome()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg);
    if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".config";
    return {};
}

} // namespace velisto::registry

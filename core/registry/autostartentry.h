#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velisto::registry
{

// The desktop's autostart entry, $XDG_CONFIG_HOME/autostart/velisto.desktop, that stands in for
// the machine's Run key value "DUD". It follows the value each time the value is written.
class AutostartEntry
{
public:
    static std::filesystem::path file();

    // Whether the value names something the desktop can start: an absolute path to an
    // executable regular file that a desktop entry can hold.
    static bool startable(const std::string &command);

    // The entry for the value: one that starts the program, or a hidden one, which also masks a
    // system-wide entry of the same name.
    static std::string contents(const std::string &command);

    // The path as one argument of an Exec line, quoted and escaped for the entry file.
    static std::string execArgument(std::string_view path);

    // Writes the entry for the value. Returns 0 or an errno value.
    static int follow(const std::string &command);
};

} // namespace velisto::registry

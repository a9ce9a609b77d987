#include "autostartentry.h"

#include "confighome.h"
#include "filewrite.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace velisto::registry
{

std::filesystem::path AutostartEntry::file()
{
    const std::filesystem::path config = configHome();
    return config.empty() ? config : config / "autostart" / "velisto.desktop";
}

bool AutostartEntry::startable(const std::string &command)
{
    if (command.empty() || command.front() != '/')
        return false;
    // Entry values may not hold control characters other than those the escapes cover.
    for (unsigned char c : command)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
            return false;
    struct stat st {
    };
    return ::stat(command.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(command.c_str(), X_OK) == 0;
}

std::string AutostartEntry::execArgument(std::string_view path)
{
    // First the Exec quoting: the whole argument in double quotes, with ", `, $ and \ escaped;
    // "%" doubled so it is no field code. Then the escapes of any string value on top, which is
    // why a backslash ends up as four.
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';

    std::string value;
    for (char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

std::string AutostartEntry::contents(const std::string &command)
{
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Velisto\n";
    if (startable(command)) {
        entry += "Exec=" + execArgument(command) + "\n";
        entry += "X-GNOME-Autostart-enabled=true\n";
    } else {
        entry += "Hidden=true\n";
        entry += "X-GNOME-Autostart-enabled=false\n";
    }
    return entry;
}

int AutostartEntry::follow(const std::string &command)
{
    const std::filesystem::path entry = file();
    if (entry.empty())
        return ENOENT;
    if (const int error = makeFolders(entry.parent_path()))
        return error;
    return writeFileAtomically(entry, contents(command));
}

} // namespace velisto::registry

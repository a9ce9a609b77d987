// The registry as text files, for systems without one.
#ifndef _WIN32

#include "registrybackend.h"

#include "autostartentry.h"
#include "registrystore.h"

#include "core/codepage/codepage.h"

namespace velisto::registry::backend
{

namespace
{

constexpr std::string_view RunKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\"
                                    "CurrentVersion\\Run";
constexpr std::string_view AutostartValue = "DUD";

// Names pass through the code page on their way into the file, as through the ANSI calls; doing
// it here makes a name compare the same before and after a trip through the file.
std::string throughCodePage(const std::string &text)
{
    return codepage::toUtf8(codepage::fromUtf8(text));
}

// A line of the file cannot hold these in a key or value name.
bool holdsLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos;
}

// The key's full path from the root's name on, or empty for a path the registry refuses: one
// with an empty part (a single "\" at the end aside).
std::string fullPath(Root root, const std::string &path)
{
    std::string rest = throughCodePage(path);
    if (!rest.empty() && rest.back() == '\\')
        rest.pop_back();
    if (holdsLineBreakOrNul(rest))
        return {};
    std::string full = RegistryStore::rootName(root);
    if (rest.empty())
        return full;
    if (rest.front() == '\\' || rest.back() == '\\' || rest.find("\\\\") != std::string::npos)
        return {};
    return full + "\\" + rest;
}

bool isRoot(const std::string &full)
{
    return full.find('\\') == std::string::npos;
}

// The text of the Run value "DUD", which the autostart entry follows.
std::string commandText(std::uint32_t type, const std::string &data)
{
    if (type != RegSz)
        return {};
    return codepage::toUtf8(std::string_view(data).substr(0, data.find('\0')));
}

} // namespace

int openKey(Root root, const std::string &path)
{
    const std::string full = fullPath(root, path);
    if (full.empty())
        return StatusBadPathname;
    if (isRoot(full) || RegistryStore(root).read().hasKey(full))
        return 0;
    return StatusFileNotFound;
}

int createKey(Root root, const std::string &path)
{
    const std::string full = fullPath(root, path);
    if (full.empty())
        return StatusBadPathname;
    const RegistryStore store(root);
    // An existing key opens without touching the file.
    if (isRoot(full) || store.read().hasKey(full))
        return 0;
    return store.update([&](RegFile &file) { return file.createKey(full); });
}

int setValue(Root root, const std::string &path, const std::string &name, std::uint32_t type,
             const std::string &data)
{
    const std::string full = fullPath(root, path);
    if (full.empty())
        return StatusBadPathname;
    if (holdsLineBreakOrNul(name) || data.size() > RegFile::MaxValueBytes)
        return StatusInvalidParameter;
    const std::string valueName = throughCodePage(name);
    const bool autostart =
        RegFile::sameName(full, RunKey) && RegFile::sameName(valueName, AutostartValue);
    return RegistryStore(root).update(
        [&](RegFile &file) {
            file.setValue(full, valueName, type, data);
            return true;
        },
        [&] {
            // Under the store's lock, so the entry ends up matching the last value written.
            if (autostart)
                AutostartEntry::follow(commandText(type, data));
        });
}

RawValue queryValue(Root root, const std::string &path, const std::string &name)
{
    const std::string full = fullPath(root, path);
    if (full.empty())
        return {StatusBadPathname, 0, {}};
    const RegFile file = RegistryStore(root).read();
    const RegFile::Entry *value = file.value(full, throughCodePage(name));
    if (!value)
        return {StatusFileNotFound, 0, {}};
    return {0, value->type, value->data};
}

std::string toPlatformText(std::string_view utf8)
{
    return codepage::fromUtf8(utf8);
}

std::string fromPlatformText(std::string_view bytes)
{
    return codepage::toUtf8(bytes);
}

} // namespace velisto::registry::backend

#endif

/*
 * Keeps the Active Desktop state in a registry key under the current user. create reads the
 * wallpaper and both option numbers once; the setters change only the in-memory copy, and nothing
 * reaches the registry until applyChanges writes all three values back and tells the desktop host
 * whether anything now shows.
 */
#include "activedesktopstore.h"

#include "core/registry/registry.h"
#include "desktophostlink.h"

#include <sys/stat.h>

namespace quillon
{

namespace
{

using namespace velisto::registry;

// A missing value, or one that is not a 32-bit number, reads as 0.
std::int32_t readDword(Key &key, const char *name)
{
    const ReadResult read = ReadRegistryValue(key, name);
    if (const auto *number = std::get_if<std::int32_t>(&read.value))
        return *number;
    return 0;
}

} // namespace

std::optional<ActiveDesktopStore> ActiveDesktopStore::create()
{
    Key key = Key::create(Root::CurrentUser, keyPath());
    // A key that cannot be opened yields no store at all, not one with defaults.
    if (!key.isOpen())
        return std::nullopt;
    ActiveDesktopStore store;
    const ReadResult wallpaper = ReadRegistryValue(key, "Wallpaper");
    // A wallpaper value that is absent or not text leaves the path empty, so shows() is false
    // until one is set.
    if (const auto *text = std::get_if<std::string>(&wallpaper.value))
        store.m_wallpaper = *text;
    store.m_options.enableComponents = readDword(key, "EnableComponents");
    store.m_options.activeDesktop = readDword(key, "ActiveDesktop");
    key.close();
    return store;
}

int ActiveDesktopStore::setWallpaper(const std::string &utf8Path)
{
    m_wallpaper = utf8Path;
    return 0;
}

int ActiveDesktopStore::getDesktopItemOptions(ComponentsOptions &options) const
{
    // The caller says which record it passes; only the one we know is filled.
    if (options.size != sizeof(ComponentsOptions))
        return StatusInvalidParameter;
    options = m_options;
    return 0;
}

int ActiveDesktopStore::setDesktopItemOptions(const ComponentsOptions &options)
{
    if (options.size != sizeof(ComponentsOptions))
        return StatusInvalidParameter;
    m_options = options;
    return 0;
}

bool ActiveDesktopStore::shows() const
{
    struct stat st {
    };
    // stat runs only when the desktop is on and a path is set; a missing file or a folder both
    // count as nothing shown.
    return m_options.activeDesktop != 0 && !m_wallpaper.empty() &&
           ::stat(m_wallpaper.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int ActiveDesktopStore::applyChanges()
{
    Key key = Key::create(Root::CurrentUser, keyPath());
    int status = WriteRegistryValue(key, "Wallpaper", RegSz, m_wallpaper);
    // Each write runs only if the earlier ones succeeded, and the first failing status is the one
    // returned. The key is still closed and the host still notified after a failure.
    if (status == 0)
        status = WriteRegistryValue(key, "EnableComponents", RegDword,
                                    std::int64_t(m_options.enableComponents));
    if (status == 0)
        status = WriteRegistryValue(key, "ActiveDesktop", RegDword,
                                    std::int64_t(m_options.activeDesktop));
    key.close();
    // The desktop host renders what Explorer rendered: it looks again now.
    DesktopHostLink::stateChanged(shows());
    return status;
}

} // namespace quillon

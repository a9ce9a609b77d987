#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillon
{

// The Active Desktop's components options: whether desktop items show and whether the
// Active Desktop is on.
struct ComponentsOptions {
    std::uint32_t size = 12;
    std::int32_t enableComponents = 0;
    std::int32_t activeDesktop = 0;
};

// What stands in for the Active Desktop object where the system has none: its state is kept in
// the registry under HKEY_CURRENT_USER "Software\Microsoft\Internet Explorer\Desktop\General",
// read when the object is made, changed in memory, and written by applyChanges.
class ActiveDesktopStore
{
public:
    // Nothing when the registry store cannot hold the key.
    static std::optional<ActiveDesktopStore> create();

    // The methods answer 0 for success, as the object's methods do.
    int setWallpaper(const std::string &utf8Path);
    int getDesktopItemOptions(ComponentsOptions &options) const;
    int setDesktopItemOptions(const ComponentsOptions &options);
    int applyChanges();

    // Whether the desktop shows anything once the changes are applied: the Active Desktop on and
    // its wallpaper an existing file.
    bool shows() const;

    static const char *keyPath()
    {
        return "Software\\Microsoft\\Internet Explorer\\Desktop\\General";
    }

private:
    ActiveDesktopStore() = default;

    std::string m_wallpaper;
    ComponentsOptions m_options;
};

} // namespace quillon

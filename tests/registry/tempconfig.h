#pragma once

#include "core/registry/registry.h"

#include <filesystem>
#include <optional>
#include <string>

// A fresh configuration folder for one test: XDG_CONFIG_HOME points into it while the object
// lives, so the store and the autostart entry land there and nowhere else.
class TempConfig
{
public:
    TempConfig();
    ~TempConfig();
    TempConfig(const TempConfig &) = delete;
    TempConfig &operator=(const TempConfig &) = delete;

    const std::filesystem::path &folder() const { return m_folder; }
    std::filesystem::path storeFile(velisto::registry::Root root) const;
    std::filesystem::path autostartFile() const;

    static std::string read(const std::filesystem::path &file);
    static void write(const std::filesystem::path &file, const std::string &bytes);

private:
    std::filesystem::path m_folder;
    std::optional<std::string> m_oldConfigHome;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velisto::registry
{

// The contents of a REGEDIT4 file. Key paths and value names are UTF-8 and compare without
// regard to ASCII case, as the registry does; value data are bytes in the code page, as the
// registry keeps them. Paths are parts joined by "\" without empty parts.
class RegFile
{
public:
    // One value of a key as the store keeps it.
    struct Entry {
        std::string name;
        std::uint32_t type = 0;
        std::string data;
    };

    // One key: its full path from the root's name on, and its values in file order.
    struct Section {
        std::string path;
        std::vector<Entry> values;
    };

    static constexpr std::size_t MaxValueBytes = std::size_t(1) << 20;
    static constexpr std::size_t MaxFileBytes = std::size_t(16) << 20;

    // Reads what it can; lines it cannot read are skipped and mark the file damaged, so that the
    // original is kept before anything replaces it.
    static RegFile parse(std::string_view bytes);
    // REGEDIT4 text in the code page with CR LF line ends.
    std::string serialize() const;

    bool damaged() const { return m_damaged; }
    void markDamaged() { m_damaged = true; }
    const std::vector<Section> &sections() const { return m_sections; }

    // A key exists when it has a section or lies on the path of one.
    bool hasKey(std::string_view path) const;
    // Adds the key and every missing key on its way below the root; true when anything was added.
    bool createKey(std::string_view path);
    const Entry *value(std::string_view path, std::string_view name) const;
    void setValue(std::string_view path, std::string_view name, std::uint32_t type,
                  std::string data);

    static bool sameName(std::string_view a, std::string_view b);

private:
    Section *section(std::string_view path);
    const Section *section(std::string_view path) const;
    std::string spelled(std::string_view path) const;

    std::vector<Section> m_sections;
    bool m_damaged = false;
};

} // namespace velisto::registry

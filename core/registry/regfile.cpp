#include "regfile.h"

#include "core/codepage/codepage.h"

#include <charconv>
#include <optional>
#include <unordered_map>
#include <utility>

namespace velisto::registry
{

namespace
{

constexpr std::size_t HexBytesPerLine = 25;

bool isAscii(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// ASCII is the same in the code page and in UTF-8; only the rest needs the converter, which
// matters for the large values a file may hold.
std::string toUtf8(std::string_view bytes)
{
    return isAscii(bytes) ? std::string(bytes) : codepage::toUtf8(bytes);
}

std::string fromUtf8(std::string_view text)
{
    return isAscii(text) ? std::string(text) : codepage::fromUtf8(text);
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = lowerAscii(c);
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && RegFile::sameName(text.substr(0, prefix.size()), prefix);
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> splitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string joinPath(const std::vector<std::string_view> &parts, size_t count)
{
    std::string path;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            path += '\\';
        path += parts[i];
    }
    return path;
}

// A section's path lies below key's path.
bool isBelow(std::string_view path, std::string_view key)
{
    return path.size() > key.size() && path[key.size()] == '\\' &&
           RegFile::sameName(path.substr(0, key.size()), key);
}

// Reads "..." from pos with \\ and \" escaped; any other backslash stands for itself, as people
// write paths by hand. pos ends after the closing quote.
bool readQuoted(std::string_view line, size_t &pos, std::string &out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"')) {
            out += line[pos + 1];
            pos += 2;
        } else if (c == '"') {
            ++pos;
            return true;
        } else {
            out += c;
            ++pos;
        }
    }
    return false;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::optional<std::uint32_t> hexNumber(std::string_view digits, size_t maxDigits)
{
    if (digits.empty() || digits.size() > maxDigits)
        return std::nullopt;
    std::uint32_t v = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size())
        return std::nullopt;
    return v;
}

// "xx,xx,..." with blanks allowed around the bytes; every byte has two digits, so a line cut off
// in the middle of one does not pass.
std::optional<std::string> hexBytes(std::string_view list)
{
    std::string bytes;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view item = trimmed(list.substr(start, end - start));
        start = end + 1;
        if (item.empty() && end == list.size())
            break; // nothing, or a comma at the end
        if (item.size() != 2)
            return std::nullopt;
        const auto byte = hexNumber(item, 2);
        if (!byte || bytes.size() >= RegFile::MaxValueBytes)
            return std::nullopt;
        bytes += char(*byte);
    }
    return bytes;
}

std::optional<RegFile::Entry> parseData(std::string_view data)
{
    RegFile::Entry value;
    if (!data.empty() && data.front() == '"') {
        size_t pos = 0;
        std::string text;
        if (!readQuoted(data, pos, text) || pos != data.size())
            return std::nullopt;
        value.type = 1;
        value.data = fromUtf8(text);
        value.data += '\0';
    } else if (startsWithNoCase(data, "dword:")) {
        const auto number = hexNumber(data.substr(6), 8);
        if (!number)
            return std::nullopt;
        value.type = 4;
        for (int i = 0; i < 4; ++i)
            value.data += char((*number >> (8 * i)) & 0xFF);
    } else if (startsWithNoCase(data, "hex:") || startsWithNoCase(data, "hex(")) {
        size_t colon = 3;
        value.type = 3;
        if (data[3] == '(') {
            const size_t close = data.find(')');
            if (close == std::string_view::npos || close + 1 >= data.size() ||
                data[close + 1] != ':')
                return std::nullopt;
            const auto type = hexNumber(data.substr(4, close - 4), 8);
            if (!type)
                return std::nullopt;
            value.type = *type;
            colon = close + 1;
        }
        auto bytes = hexBytes(data.substr(colon + 1));
        if (!bytes)
            return std::nullopt;
        value.data = std::move(*bytes);
    } else {
        return std::nullopt;
    }
    if (value.data.size() > RegFile::MaxValueBytes)
        return std::nullopt;
    return value;
}

// Text data that reads back byte for byte from the quoted form: one NUL at the end and none
// before it, no line breaks, and code-page bytes that survive the trip through UTF-8.
bool quotable(std::string_view data)
{
    if (data.empty() || data.back() != '\0')
        return false;
    const std::string_view body = data.substr(0, data.size() - 1);
    if (body.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos)
        return false;
    return fromUtf8(toUtf8(body)) == body;
}

std::string dataField(const RegFile::Entry &value)
{
    if (value.type == 1 && quotable(value.data))
        return quoted(toUtf8(value.data.substr(0, value.data.size() - 1)));

    static const char digits[] = "0123456789abcdef";
    auto hex = [](std::uint32_t v, int width) {
        std::string s;
        for (int shift = 4 * (width - 1); shift >= 0; shift -= 4)
            s += digits[(v >> shift) & 0xF];
        return s;
    };
    if (value.type == 4 && value.data.size() == 4) {
        std::uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v |= std::uint32_t(static_cast<unsigned char>(value.data[i])) << (8 * i);
        return "dword:" + hex(v, 8);
    }

    std::string out = "hex";
    if (value.type != 3) {
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, value.type, 16);
        out += "(" + std::string(buf, res.ptr) + ")";
    }
    out += ':';
    for (size_t i = 0; i < value.data.size(); ++i) {
        if (i > 0)
            out += i % HexBytesPerLine == 0 ? ",\\\r\n  " : ",";
        out += hex(static_cast<unsigned char>(value.data[i]), 2);
    }
    return out;
}

} // namespace

bool RegFile::sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

RegFile RegFile::parse(std::string_view bytes)
{
    RegFile file;
    if (bytes.size() > MaxFileBytes) {
        file.m_damaged = true;
        return file;
    }
    // Lines are read in UTF-8, where no part of a Chinese character can pass for a "\" or a quote
    // as trail bytes of the code page can.
    const std::string text = toUtf8(bytes);
    if (fromUtf8(text) != bytes)
        file.m_damaged = true;

    std::vector<std::string_view> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(trimmed(std::string_view(text).substr(start, end - start)));
        start = end + 1;
    }

    size_t i = 0;
    while (i < lines.size() && lines[i].empty())
        ++i;
    if (i < lines.size() && lines[i] == "REGEDIT4")
        ++i;
    else
        file.m_damaged = true;

    // Lookups by lower-case name keep a file of many keys or values from taking quadratic time.
    std::unordered_map<std::string, size_t> sectionAt;
    std::vector<std::unordered_map<std::string, size_t>> valueAt;
    constexpr size_t None = size_t(-1);
    size_t current = None; // the key that the lines belong to
    for (; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.empty() || line.front() == ';')
            continue;
        if (line.find('\0') != std::string_view::npos) {
            file.m_damaged = true;
            continue;
        }
        if (line.front() == '[') {
            std::string path;
            if (line.size() >= 2 && line.back() == ']') {
                const auto parts = splitPath(line.substr(1, line.size() - 2));
                path = joinPath(parts, parts.size());
            }
            if (path.empty()) {
                // Values after a broken key line belong to no key we know.
                current = None;
                file.m_damaged = true;
                continue;
            }
            const auto [at, added] = sectionAt.emplace(lowered(path), file.m_sections.size());
            if (added) {
                file.m_sections.push_back({std::move(path), {}});
                valueAt.emplace_back();
            }
            current = at->second;
            continue;
        }

        std::string name;
        size_t pos = 0;
        if (line.front() == '@')
            pos = 1;
        else if (!readQuoted(line, pos, name))
            pos = std::string_view::npos;
        std::string_view data;
        if (pos != std::string_view::npos) {
            data = trimmed(line.substr(pos));
            if (!data.empty() && data.front() == '=')
                data = trimmed(data.substr(1));
            else
                pos = std::string_view::npos;
        }
        if (pos == std::string_view::npos || current == None) {
            file.m_damaged = true;
            continue;
        }

        // Long hex data goes on over lines that end in "\". A line that starts like a value or a
        // key does not carry on; the data before it was cut off.
        std::string joined;
        bool cut = false;
        if (startsWithNoCase(data, "hex") && !data.empty() && data.back() == '\\') {
            joined = data;
            while (!joined.empty() && joined.back() == '\\') {
                joined.pop_back();
                const bool next = i + 1 < lines.size() && !lines[i + 1].empty() &&
                                  lines[i + 1].front() != '"' && lines[i + 1].front() != '@' &&
                                  lines[i + 1].front() != '[';
                if (!next) {
                    cut = true;
                    break;
                }
                joined += lines[++i];
            }
            data = joined;
        }
        std::optional<RegFile::Entry> value = cut ? std::nullopt : parseData(data);
        if (!value) {
            file.m_damaged = true;
            continue;
        }
        // A repeated value: the last one wins, under the first one's name.
        std::vector<Entry> &values = file.m_sections[current].values;
        const auto [at, added] = valueAt[current].emplace(lowered(name), values.size());
        if (added) {
            value->name = std::move(name);
            values.push_back(std::move(*value));
        } else {
            values[at->second].type = value->type;
            values[at->second].data = std::move(value->data);
        }
    }
    return file;
}

std::string RegFile::serialize() const
{
    std::string out = "REGEDIT4\r\n\r\n";
    for (const Section &section : m_sections) {
        out += "[" + section.path + "]\r\n";
        for (const Entry &value : section.values)
            out += (value.name.empty() ? std::string("@") : quoted(value.name)) + "=" +
                   dataField(value) + "\r\n";
        out += "\r\n";
    }
    return fromUtf8(out);
}

const RegFile::Section *RegFile::section(std::string_view path) const
{
    for (const Section &section : m_sections)
        if (sameName(section.path, path))
            return &section;
    return nullptr;
}

RegFile::Section *RegFile::section(std::string_view path)
{
    return const_cast<Section *>(std::as_const(*this).section(path));
}

bool RegFile::hasKey(std::string_view path) const
{
    for (const Section &section : m_sections)
        if (sameName(section.path, path) || isBelow(section.path, path))
            return true;
    return false;
}

// The path with each part spelled as an existing key spells it: the registry keeps the case a
// key was created with.
std::string RegFile::spelled(std::string_view path) const
{
    const std::vector<std::string_view> parts = splitPath(path);
    std::string result;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        const std::string prefix = result.empty() ? std::string() : result + "\\";
        for (const Section &section : m_sections) {
            if (!startsWithNoCase(section.path, prefix))
                continue;
            const std::vector<std::string_view> have = splitPath(section.path);
            if (have.size() > i && sameName(have[i], part)) {
                part = have[i];
                break;
            }
        }
        result += (i > 0 ? "\\" : "") + std::string(part);
    }
    return result;
}

bool RegFile::createKey(std::string_view path)
{
    const std::vector<std::string_view> parts = splitPath(path);
    bool added = false;
    // The root itself (the first part) always exists and needs no section.
    for (size_t count = 2; count <= parts.size(); ++count) {
        const std::string key = joinPath(parts, count);
        if (hasKey(key))
            continue;
        m_sections.push_back({spelled(key), {}});
        added = true;
    }
    return added;
}

const RegFile::Entry *RegFile::value(std::string_view path, std::string_view name) const
{
    const Section *found = section(path);
    if (!found)
        return nullptr;
    for (const Entry &value : found->values)
        if (sameName(value.name, name))
            return &value;
    return nullptr;
}

void RegFile::setValue(std::string_view path, std::string_view name, std::uint32_t type,
                       std::string data)
{
    createKey(path);
    Section *target = section(path);
    if (!target) {
        // A key that only lies on the path of others, or the root, gets its own section now.
        m_sections.push_back({spelled(path), {}});
        target = &m_sections.back();
    }
    for (Entry &value : target->values) {
        if (sameName(value.name, name)) {
            value.type = type;
            value.data = std::move(data);
            return;
        }
    }
    target->values.push_back({std::string(name), type, std::move(data)});
}

} // namespace velisto::registry

#pragma once

#include <cstdint>
#include <string>
#include <variant>

// The registry layer that both programs share. On Windows it sits on advapi32; elsewhere on a
// store of REGEDIT4 text files (registrystore.h). Every string here is UTF-8; the store keeps the
// bytes in the Chinese code page, as the registry's ANSI calls would.

namespace velisto::registry
{

enum class Root { LocalMachine, CurrentUser };

constexpr int RegSz = 1;
constexpr int RegDword = 4;

// Status values besides 0 (success) that the layer reports, as the platform's calls would.
constexpr int StatusFileNotFound = 2;
constexpr int StatusAccessDenied = 5;
constexpr int StatusInvalidHandle = 6;     // a call on an empty key
constexpr int StatusInvalidParameter = 87; // a type, name or text the call cannot take
constexpr int StatusBadPathname = 161;     // a key path with an empty part
constexpr int StatusMoreData = 234;        // a REG_DWORD longer than four bytes
constexpr int StatusArithmeticOverflow = 534;
constexpr int StatusNoSystemResources = 1450; // the store would outgrow its size limit
constexpr int StatusOtherType = -1;

// "Any value" that a caller may hand to WriteRegistryValue.
using Value = std::variant<std::string, std::int64_t, double, bool>;

// The value read back: nothing, a text or a 32-bit number.
using ReadValue = std::variant<std::monostate, std::string, std::int32_t>;

struct ReadResult {
    int status = 0;
    ReadValue value;
};

// A value as the platform keeps it: its type and its data bytes (text in the code page).
struct RawValue {
    int status = 0;
    std::uint32_t type = 0;
    std::string data;
};

// An open key (access 0x3F). Default-constructed or failed opens are empty; calls on an empty
// key fail quietly with a non-zero status.
class Key
{
public:
    Key() = default;
    static Key open(Root root, const std::string &path);   // existing key only
    static Key create(Root root, const std::string &path); // created when missing
    bool isOpen() const { return m_open; }
    Root root() const { return m_root; }
    const std::string &path() const { return m_path; }
    void close() { m_open = false; }

private:
    Root m_root = Root::LocalMachine;
    std::string m_path;
    bool m_open = false;
};

int WriteRegistryValue(Key &key, const std::string &name, int type, const Value &value);
ReadResult ReadRegistryValue(Key &key, const std::string &name);
RawValue ReadRawRegistryValue(Key &key, const std::string &name);

void SetMachineString(std::string path, std::string name, Value value);
void SetUserString(std::string path, std::string name, Value value);
void CreateRegistryKey(Root root, std::string path);
std::string GetMachineString(std::string path, std::string name, std::string defaultValue);

} // namespace velisto::registry

/*
 * Wraps the platform backend behind Key handles that hold only a root, a path and an open flag.
 * Key::open and Key::create ask the backend once whether the key exists or can be made, and every
 * later read or write names the key again by root and path. WriteRegistryValue turns a Value into
 * REG_SZ text bytes or a four-byte little-endian REG_DWORD, and ReadRegistryValue turns them back.
 * The Set, Create and Get helpers open, act and close in one call; they ignore failures, and
 * GetMachineString falls back to its default.
 */
#include "registry.h"

#include "registrybackend.h"
#include "valueconversion.h"

namespace velisto::registry
{

namespace
{

// Opens the existing key only, so nothing is written when the key is missing, and the write's
// status is discarded.
void setString(Root root, const std::string &path, const std::string &name, const Value &value)
{
    Key key = Key::open(root, path);
    if (!key.isOpen())
        return;
    WriteRegistryValue(key, name, RegSz, value);
    key.close();
}

} // namespace

Key Key::open(Root root, const std::string &path)
{
    Key key;
    key.m_root = root;
    key.m_path = path;
    // The backend returns 0 on success; no platform handle is kept, so close() only clears the
    // flag.
    key.m_open = backend::openKey(root, path) == 0;
    return key;
}

Key Key::create(Root root, const std::string &path)
{
    Key key;
    key.m_root = root;
    key.m_path = path;
    key.m_open = backend::createKey(root, path) == 0;
    return key;
}

int WriteRegistryValue(Key &key, const std::string &name, int type, const Value &value)
{
    if (!key.isOpen())
        return StatusInvalidHandle;
    if (type == RegSz) {
        std::string data = backend::toPlatformText(valueText(value));
        // The terminating NUL is stored as part of the data; ReadRegistryValue drops it again.
        data.push_back('\0');
        return backend::setValue(key.root(), key.path(), name, RegSz, data);
    }
    if (type == RegDword) {
        std::int32_t number = 0;
        if (const int status = valueDword(value, number))
            return status;
        // The unsigned cast keeps the two's-complement bits: -1 is stored as FF FF FF FF and 258
        // as 02 01 00 00, lowest byte first.
        const auto bits = static_cast<std::uint32_t>(number);
        std::string data(4, '\0');
        for (int i = 0; i < 4; ++i)
            data[size_t(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
        return backend::setValue(key.root(), key.path(), name, RegDword, data);
    }
    return StatusInvalidParameter;
}

RawValue ReadRawRegistryValue(Key &key, const std::string &name)
{
    if (!key.isOpen())
        return {StatusInvalidHandle, 0, {}};
    return backend::queryValue(key.root(), key.path(), name);
}

ReadResult ReadRegistryValue(Key &key, const std::string &name)
{
    RawValue raw = ReadRawRegistryValue(key, name);
    if (raw.status != 0)
        return {raw.status, {}};
    if (raw.type == RegSz) {
        // Data written by other programs need not end in NUL; only a terminator is dropped.
        if (!raw.data.empty() && raw.data.back() == '\0')
            raw.data.pop_back();
        return {0, backend::fromPlatformText(raw.data)};
    }
    if (raw.type == RegDword) {
        // A four-byte buffer takes a shorter value zero-extended and refuses a longer one.
        if (raw.data.size() > 4)
            return {StatusMoreData, {}};
        // Bytes are assembled lowest first: 01 02 gives 0x0201 = 513, and an empty value gives 0.
        std::uint32_t bits = 0;
        for (size_t i = 0; i < raw.data.size(); ++i)
            bits |= std::uint32_t(static_cast<unsigned char>(raw.data[i])) << (8 * i);
        // Bit patterns above 0x7FFFFFFF come back negative, so FF FF FF FF reads as -1.
        return {0, static_cast<std::int32_t>(bits)};
    }
    return {StatusOtherType, {}};
}

void SetMachineString(std::string path, std::string name, Value value)
{
    setString(Root::LocalMachine, path, name, value);
}

void SetUserString(std::string path, std::string name, Value value)
{
    setString(Root::CurrentUser, path, name, value);
}

void CreateRegistryKey(Root root, std::string path)
{
    Key key = Key::create(root, path);
    // The creation status is discarded.
    key.close();
}

std::string GetMachineString(std::string path, std::string name, std::string defaultValue)
{
    Key key = Key::open(Root::LocalMachine, path);
    if (!key.isOpen())
        return defaultValue;
    const ReadResult read = ReadRegistryValue(key, name);
    key.close();

    std::string text;
    if (const auto *number = std::get_if<std::int32_t>(&read.value)) {
        // A REG_DWORD of 513 becomes "513".
        text = std::to_string(*number);
    } else if (const auto *value = std::get_if<std::string>(&read.value);
               value && !value->empty()) {
        text = *value;
        // ReadRegistryValue has already dropped one terminator; a second one at the end is dropped
        // here.
        if (text.back() == '\0')
            text.pop_back();
    } else {
        // Reached on a failed read, another type, or an empty text, so a stored empty string also
        // yields defaultValue.
        text = defaultValue;
    }
    // Everything from the first NUL on is cut, default included: "ab\0cd" becomes "ab".
    if (const size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

} // namespace velisto::registry

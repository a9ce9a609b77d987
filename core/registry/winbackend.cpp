// The registry itself, through the ANSI calls of advapi32.
#ifdef _WIN32

#include "registrybackend.h"

#include <windows.h>

namespace velisto::registry::backend
{

namespace
{

// The same access mask is requested by every open and create.
constexpr REGSAM KeyAccess = 0x3F;

HKEY rootKey(Root root)
{
    return root == Root::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Converts between code pages by way of UTF-16; empty input returns early.
std::string convert(std::string_view text, UINT from, UINT to)
{
    if (text.empty())
        return {};
    // The first call, with a null buffer, measures the length and the second fills the buffer.
    // Lengths are explicit, so no terminator is added and embedded NULs pass through.
    const int wide = MultiByteToWideChar(from, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring buffer(size_t(wide), L'\0');
    MultiByteToWideChar(from, 0, text.data(), int(text.size()), buffer.data(), wide);
    const int narrow =
        WideCharToMultiByte(to, 0, buffer.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(narrow), '\0');
    WideCharToMultiByte(to, 0, buffer.data(), wide, out.data(), narrow, nullptr, nullptr);
    return out;
}

std::string ansi(const std::string &utf8)
{
    return convert(utf8, CP_UTF8, CP_ACP);
}

} // namespace

int openKey(Root root, const std::string &path)
{
    HKEY key = nullptr;
    // The key is opened only to test it and is closed at once; the platform status goes back for
    // Key::open to compare against 0.
    const LONG status = RegOpenKeyExA(rootKey(root), ansi(path).c_str(), 0, KeyAccess, &key);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    return int(status);
}

int createKey(Root root, const std::string &path)
{
    HKEY key = nullptr;
    const LONG status = RegCreateKeyExA(rootKey(root), ansi(path).c_str(), 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, KeyAccess, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    return int(status);
}

int setValue(Root root, const std::string &path, const std::string &name, std::uint32_t type,
             const std::string &data)
{
    HKEY key = nullptr;
    // Each call reopens the key by path, because Key keeps no handle.
    LONG status = RegOpenKeyExA(rootKey(root), ansi(path).c_str(), 0, KeyAccess, &key);
    if (status != ERROR_SUCCESS)
        return int(status);
    // The data passes byte for byte, including the NUL that WriteRegistryValue appends to text.
    status = RegSetValueExA(key, ansi(name).c_str(), 0, type,
                            reinterpret_cast<const BYTE *>(data.data()), DWORD(data.size()));
    RegCloseKey(key);
    return int(status);
}

RawValue queryValue(Root root, const std::string &path, const std::string &name)
{
    HKEY key = nullptr;
    LONG status = RegOpenKeyExA(rootKey(root), ansi(path).c_str(), 0, KeyAccess, &key);
    if (status != ERROR_SUCCESS)
        return {int(status), 0, {}};
    const std::string valueName = ansi(name);
    DWORD type = 0;
    DWORD size = 0;
    // Type and size first, then the data into a buffer of that size.
    status = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size);
    RawValue result{int(status), type, {}};
    // A zero-size value skips the second query and leaves the data empty.
    if (status == ERROR_SUCCESS && size > 0) {
        result.data.resize(size);
        status = RegQueryValueExA(key, valueName.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE *>(result.data.data()), &size);
        result.status = int(status);
        // If the second query fails, for example because the value grew between the calls, the
        // data is cleared; otherwise it is trimmed to the size actually returned.
        result.data.resize(status == ERROR_SUCCESS ? size : 0);
    }
    RegCloseKey(key);
    return result;
}

std::string toPlatformText(std::string_view utf8)
{
    return convert(utf8, CP_UTF8, CP_ACP);
}

std::string fromPlatformText(std::string_view bytes)
{
    return convert(bytes, CP_ACP, CP_UTF8);
}

} // namespace velisto::registry::backend

#endif

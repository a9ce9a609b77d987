// Quillon: sets the Active Desktop's wallpaper, switches the Active Desktop on and applies the
// change, in two exports with undecorated names. No state outlives a call.

#ifdef _WIN32

#include <windows.h>

// IActiveDesktop is declared only when wininet.h comes before shlobj.h.
#include <wininet.h>

#include <shlobj.h>

#define QUILLON_EXPORT extern "C" __declspec(dllexport)

namespace
{

const CLSID ActiveDesktopClass = {
    0x75048700, 0xEF1F, 0x11D0, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};
const IID ActiveDesktopInterface = {
    0xF490EB00, 0x1240, 0x11D1, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};

void reportSetWallpaperError()
{
    MessageBoxA(nullptr,
                "\xC9\xE8\xD6\xC3\xBB\xEE\xB6\xAF\xD7\xC0\xC3\xE6\xCA\xB1\xB3\xF6"
                "\xB4\xED\xA3\xA1",
                "\xB4\xED\xCE\xF3", MB_OK | MB_ICONERROR);
}

// A path that does not fit the buffer is refused rather than passed on half converted.
bool widen(const char *path, WCHAR (&wide)[MAX_PATH])
{
    return MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) != 0;
}

} // namespace

QUILLON_EXPORT int __stdcall ActiveDeskTop(const char *path)
{
    CoInitialize(nullptr);
    WCHAR wide[MAX_PATH];
    IActiveDesktop *desktop = nullptr;
    if (widen(path, wide) &&
        SUCCEEDED(CoCreateInstance(ActiveDesktopClass, nullptr, CLSCTX_INPROC_SERVER,
                                   ActiveDesktopInterface, reinterpret_cast<void **>(&desktop)))) {
        if (desktop->SetWallpaper(wide, 0) != S_OK)
            reportSetWallpaperError();
        COMPONENTSOPT options = {};
        options.dwSize = sizeof(options);
        desktop->GetDesktopItemOptions(&options, 0);
        options.fActiveDesktop = TRUE;
        desktop->SetDesktopItemOptions(&options, 0);
        desktop->ApplyChanges(AD_APPLY_ALL);
        desktop->Release();
    }
    CoUninitialize();
    return 1;
}

QUILLON_EXPORT int __stdcall ActiveDeskTopEx(const char *path, int state)
{
    CoInitialize(nullptr);
    WCHAR wide[MAX_PATH];
    IActiveDesktop *desktop = nullptr;
    if (!widen(path, wide) ||
        FAILED(CoCreateInstance(ActiveDesktopClass, nullptr, CLSCTX_INPROC_SERVER,
                                ActiveDesktopInterface, reinterpret_cast<void **>(&desktop)))) {
        CoUninitialize();
        return 0;
    }
    COMPONENTSOPT options = {};
    options.dwSize = sizeof(options);
    desktop->GetDesktopItemOptions(&options, 0);
    const int before = options.fActiveDesktop;
    if (path[0] != '\0') {
        if (desktop->SetWallpaper(wide, 0) != S_OK)
            reportSetWallpaperError();
        options.fActiveDesktop = state;
        desktop->SetDesktopItemOptions(&options, 0);
        desktop->ApplyChanges(AD_APPLY_ALL);
    }
    desktop->Release();
    CoUninitialize();
    return before;
}

#else

#include "activedesktopstore.h"

#include "core/codepage/codepage.h"

#include <optional>
#include <string>

#define QUILLON_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// The wide-character buffer of the Active Desktop calls: 260 UTF-16 units with the NUL.
constexpr std::size_t WidePathUnits = 260;

// The path from the code page, or nothing when it would not fit the buffer.
std::optional<std::string> widen(const char *path)
{
    if (!path)
        return std::nullopt;
    std::string utf8 = velisto::codepage::toUtf8(path);
    std::size_t units = 0;
    for (const unsigned char byte : utf8) {
        if ((byte & 0xC0) == 0x80)
            continue;                  // continuation byte
        units += byte >= 0xF0 ? 2 : 1; // beyond the first plane a character takes two units
    }
    if (units + 1 > WidePathUnits)
        return std::nullopt;
    return utf8;
}

} // namespace

QUILLON_EXPORT int ActiveDeskTop(const char *path)
{
    const std::optional<std::string> wide = widen(path);
    std::optional<quillon::ActiveDesktopStore> desktop;
    if (wide)
        desktop = quillon::ActiveDesktopStore::create();
    if (desktop) {
        // Setting a string in memory cannot fail here, so the error message has no cause.
        desktop->setWallpaper(*wide);
        quillon::ComponentsOptions options;
        options.size = sizeof(options);
        desktop->getDesktopItemOptions(options);
        options.activeDesktop = 1;
        desktop->setDesktopItemOptions(options);
        desktop->applyChanges();
    }
    return 1;
}

QUILLON_EXPORT int ActiveDeskTopEx(const char *path, int state)
{
    const std::optional<std::string> wide = widen(path);
    if (!wide)
        return 0;
    std::optional<quillon::ActiveDesktopStore> desktop = quillon::ActiveDesktopStore::create();
    if (!desktop)
        return 0;
    quillon::ComponentsOptions options;
    options.size = sizeof(options);
    desktop->getDesktopItemOptions(options);
    const int before = options.activeDesktop;
    if (!wide->empty()) {
        desktop->setWallpaper(*wide);
        options.activeDesktop = state;
        desktop->setDesktopItemOptions(options);
        desktop->applyChanges();
    }
    return before;
}

#endif

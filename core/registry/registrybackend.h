#pragma once

#include "core/registry/registry.h"

#include <cstdint>
#include <string>
#include <string_view>

// What the registry layer needs from the platform: the registry itself on Windows, the store of
// text files elsewhere. Keys are named by root and path on every call; names are UTF-8.
namespace velisto::registry::backend
{

int openKey(Root root, const std::string &path);
int createKey(Root root, const std::string &path);
int setValue(Root root, const std::string &path, const std::string &name, std::uint32_t type,
             const std::string &data);
RawValue queryValue(Root root, const std::string &path, const std::string &name);

// Text as value data holds it: the platform's ANSI code page.
std::string toPlatformText(std::string_view utf8);
std::string fromPlatformText(std::string_view bytes);

} // namespace velisto::registry::backend

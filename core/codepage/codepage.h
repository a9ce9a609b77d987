#pragma once

#include <string>
#include <string_view>

namespace velisto::codepage
{

// The program's own files are in the Chinese ANSI code page. GB18030 equals GBK for every GBK
// character and can still hold every other one, so nothing a user typed is lost on the way out.

// UTF-8 text to code-page bytes.
std::string fromUtf8(std::string_view utf8);

// Code-page bytes to UTF-8 text. A byte sequence that is not valid GB18030 becomes U+FFFD.
std::string toUtf8(std::string_view bytes);

} // namespace velisto::codepage

#include "codepage.h"

#include <cerrno>
#include <iconv.h>

namespace velisto::codepage
{

namespace
{

// Converts with one iconv descriptor; an invalid or cut-off input sequence is replaced and
// skipped one byte at a time so a damaged file still reads.
std::string convert(const char *to, const char *from, std::string_view input,
                    std::string_view replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(input);

    std::string out;
    out.reserve(input.size() * 2 + 4);
    char *in = const_cast<char *>(input.data());
    size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<size_t>(dst - buffer));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one byte of bad input.
            out.append(replacement);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    iconv_close(cd);
    return out;
}

} // namespace

std::string fromUtf8(std::string_view utf8)
{
    // "?" is what a code-page conversion gives for a character it cannot hold; GB18030 holds all,
    // so this only meets malformed UTF-8.
    return convert("GB18030", "UTF-8", utf8, "?");
}

std::string toUtf8(std::string_view bytes)
{
    return convert("UTF-8", "GB18030", bytes, "\xEF\xBF\xBD");
}

} // namespace velisto::codepage

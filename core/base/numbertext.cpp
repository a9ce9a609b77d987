#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace NumberText
{

namespace
{

template <typename T> T readBack(const char *first, const char *last)
{
    T v{};
    std::from_chars(first, last, v);
    return v;
}

// Shortest scientific digits of value that read back as the same T, up to maxDigits; then laid
// out as plain decimal unless the exponent makes that absurdly long.
template <typename T> QString format(T value, int maxDigits)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    if (value == 0)
        return QStringLiteral("0");

    char buf[64];
    std::to_chars_result res{};
    for (int digits = 1; digits <= maxDigits; ++digits) {
        res =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
        if (readBack<T>(buf, res.ptr) == value || digits == maxDigits)
            break;
    }
    // Next to the largest T, rounding to maxDigits can carry past it, and that text would not
    // read back: those digits are cut toward zero instead.
    T back{};
    if (std::from_chars(buf, res.ptr, back).ec == std::errc::result_out_of_range) {
        char exact[64];
        const auto full = std::to_chars(exact, exact + sizeof exact, value,
                                        std::chars_format::scientific, maxDigits + 4);
        char *first = exact;
        char *e = std::find(first, full.ptr, 'e');
        char *cut = first + (value < 0 ? 1 : 0) + 1 + maxDigits; // sign, digit, point
        res.ptr = std::copy(e, full.ptr, std::copy(first, cut, buf));
    }
    const std::string sci(buf, res.ptr);

    // Split "-d.ddde+XX" into sign, digit string and exponent.
    const bool negative = sci.front() == '-';
    const size_t ePos = sci.find('e');
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::stoi(sci.substr(ePos + 1));

    std::string out = negative ? "-" : "";
    const int n = int(digits.size());
    if (exponent >= 15 || exponent < -15) {
        out += digits.substr(0, 1);
        if (n > 1)
            out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    } else if (exponent >= 0) {
        if (n <= exponent + 1) {
            out += digits + std::string(size_t(exponent + 1 - n), '0');
        } else {
            out +=
                digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
        }
    } else {
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace

QString single(float value)
{
    return format<float>(value, 7);
}

QString dbl(double value)
{
    return format<double>(value, 15);
}

std::optional<double> parse(QStringView text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    if (p == end)
        return std::nullopt;
    // from_chars takes no leading '+'.
    if (*p == '+')
        ++p;
    if (p == end || *p == '+')
        return std::nullopt;
    // Only decimal digits: no "inf", "nan" or hexadecimal.
    const char *q = *p == '-' ? p + 1 : p;
    if (q == end || !((*q >= '0' && *q <= '9') || *q == '.'))
        return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(p, end, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != end)
        return std::nullopt;
    return v;
}

} // namespace NumberText

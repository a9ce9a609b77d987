/*
 * Converts the Value variant into registry text or a 32-bit integer. valueText and valueDword
 * dispatch on the variant's alternative. Doubles are printed through doubleText's shortest
 * round-trip digits. Text meant for a DWORD must pass parseDecimal's plain-decimal check, and
 * every fractional result goes through roundToDword's rounding and range check.
 */
#include "valueconversion.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace velisto::registry
{

namespace
{

// Shortest scientific digits (at most fifteen) that read back as the same double, then laid out
// as plain decimal unless the exponent makes that absurdly long; the same form the program's own
// files use.
std::string doubleText(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Negative zero compares equal to zero and also prints "0".
    if (value == 0)
        return "0";

    char buf[64];
    std::to_chars_result res{};
    // Tries one to fifteen significant digits and stops at the first that reads back exactly; 0.1
    // stops at "1e-01". If none matches, the fifteen-digit form stays.
    for (int digits = 1; digits <= 15; ++digits) {
        res =
            std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
        double back = 0;
        std::from_chars(buf, res.ptr, back);
        if (back == value)
            break;
    }
    const std::string sci(buf, res.ptr);

    const bool negative = sci.front() == '-';
    const size_t ePos = sci.find('e');
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    // Zeros at the end carry nothing, so digits "150" become "15".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // The exponent follows the 'e': "1.5e+02" gives 2.
    const int exponent = std::atoi(sci.c_str() + ePos + 1);

    std::string out = negative ? "-" : "";
    const int n = int(digits.size());
    // Outside -15..14 the E form is used, padded to two digits: 1e20 gives "1E+20" and 1.5e-16
    // gives "1.5E-16".
    if (exponent >= 15 || exponent < -15) {
        out += digits.substr(0, 1);
        if (n > 1)
            out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    } else if (exponent >= 0) {
        // With digits "15" and exponent 2, n = 2 ≤ 3, so one zero is padded to give "150"; digits
        // "12345" and exponent 2 give "123.45".
        if (n <= exponent + 1)
            out += digits + std::string(size_t(exponent + 1 - n), '0');
        else
            out +=
                digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
    } else {
        // Digits "15" with exponent -3 give "0." plus two zeros plus "15", which is "0.0015".
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    return out;
}

// A decimal number with optional sign, fraction and exponent, blanks around it allowed.
std::optional<double> parseDecimal(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Only decimal digits: from_chars would also take "inf", "nan" and hexadecimal.
    const size_t first = !text.empty() && text.front() == '-' ? 1 : 0;
    // After the sign, the first character must be a digit or '.', which rejects "inf", "nan" and
    // "0x"-free hexadecimal letters up front.
    if (first >= text.size() || !((text[first] >= '0' && text[first] <= '9') || text[first] == '.'))
        return std::nullopt;
    double v = 0;
    const auto res =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // Trailing text such as "12abc" fails, and so does an out-of-range value such as "1e999".
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

int roundToDword(double value, std::int32_t &out)
{
    if (!std::isfinite(value))
        return StatusArithmeticOverflow;
    // In the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double whole = std::nearbyint(value);
    // The range check follows rounding, so 2147483647.4 passes and 2147483647.5 overflows.
    if (whole < -2147483648.0 || whole > 2147483647.0)
        return StatusArithmeticOverflow;
    out = static_cast<std::int32_t>(whole);
    return 0;
}

} // namespace

std::string valueText(const Value &value)
{
    if (const auto *text = std::get_if<std::string>(&value))
        return *text;
    if (const auto *number = std::get_if<std::int64_t>(&value))
        return std::to_string(*number);
    if (const auto *number = std::get_if<double>(&value))
        return doubleText(*number);
    // A bool is the only alternative left.
    return std::get<bool>(value) ? "True" : "False";
}

int valueDword(const Value &value, std::int32_t &out)
{
    if (const auto *text = std::get_if<std::string>(&value)) {
        const auto number = parseDecimal(*text);
        // "  2.5 " parses to 2.5 and then rounds to 2; "abc" gives StatusInvalidParameter.
        return number ? roundToDword(*number, out) : StatusInvalidParameter;
    }
    if (const auto *number = std::get_if<std::int64_t>(&value)) {
        // 64-bit integers are range-checked without rounding.
        if (*number < INT32_MIN || *number > INT32_MAX)
            return StatusArithmeticOverflow;
        out = static_cast<std::int32_t>(*number);
        return 0;
    }
    if (const auto *number = std::get_if<double>(&value))
        return roundToDword(*number, out);
    // True becomes -1, which is all bits set.
    out = std::get<bool>(value) ? -1 : 0;
    return 0;
}

} // namespace velisto::registry

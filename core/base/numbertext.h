#pragma once

#include <QString>
#include <optional>

// Decimal text of numbers as the program's own files hold them.
namespace NumberText
{

// The shortest decimal that reads back as the same float, with at most 7 significant digits;
// whole numbers have no point.
QString single(float value);

// The same for double, with at most 15 significant digits.
QString dbl(double value);

// Reads a decimal number: optional sign, digits, optional fraction and exponent. Surrounding
// blanks are allowed; anything else fails.
std::optional<double> parse(QStringView text);

} // namespace NumberText

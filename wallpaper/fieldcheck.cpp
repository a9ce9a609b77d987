#include "fieldcheck.h"

#include "core/base/numbertext.h"

#include <QStringView>
#include <optional>

namespace
{

bool isAsciiBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The number as the text will be written: into set.ini and, for the transition time, unchanged
// into lumset.js. Only ASCII blanks may surround it; any other character, one that Qt counts as
// a blank included, would reach the script and stop it.
std::optional<double> plainNumber(const QString &text)
{
    qsizetype first = 0, end = text.size();
    while (first < end && isAsciiBlank(text.at(first)))
        ++first;
    while (end > first && isAsciiBlank(text.at(end - 1)))
        --end;
    const QStringView number = QStringView(text).sliced(first, end - first);
    for (const QChar c : number)
        if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char('+') && c != QLatin1Char('e') &&
            c != QLatin1Char('E'))
            return std::nullopt;
    return NumberText::parse(number);
}

} // namespace

bool FieldCheck::accepts(Field field, const QString &text)
{
    const std::optional<double> number = plainNumber(text);
    if (!number)
        return false;
    const double v = *number;
    switch (field) {
    case Field::DelayTime:
        return v > 0 && v <= 86400;
    case Field::FilterTime:
        return v >= 0 && v <= 10;
    case Field::MovieChangeTime:
        return v >= 0 && v <= 86400;
    }
    return false;
}

QString FieldCheck::resetText(Field field)
{
    switch (field) {
    case Field::DelayTime:
        return QStringLiteral("10");
    case Field::FilterTime:
        return QStringLiteral("3");
    case Field::MovieChangeTime:
        return QStringLiteral("0");
    }
    return {};
}

QString FieldCheck::checked(Field field, const QString &text)
{
    return accepts(field, text) ? text : resetText(field);
}

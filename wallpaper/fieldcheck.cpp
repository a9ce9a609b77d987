#include "fieldcheck.h"

#include "core/base/numbertext.h"

#include <cmath>

bool FieldCheck::accepts(Field field, const QString &text)
{
    const std::optional<double> number = NumberText::parse(text);
    if (!number)
        return false;
    const double v = *number;
    // The fields have always been read into a 16-bit number first, which caps every range
    // at 32767 whatever the tool tips say.
    const double whole = std::nearbyint(v);
    if (whole < -32768 || whole > 32767)
        return false;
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

/*
 * Holds the stateless checks and arithmetic behind the conversion settings boxes. Numbers are
 * parsed with NumberText. The percentage boxes fall back to a default when their text is out of
 * range. The single enabled size box is turned into a resize request, and a picture's written size
 * is derived from its own size. ConversionSettingsBoxes calls these functions with the boxes'
 * current texts.
 */
#include "conversionrules.h"

#include "core/base/numbertext.h"

#include <cmath>

namespace
{

QString percentOrDefault(const QString &text, const char *fallback)
{
    const std::optional<double> v = NumberText::parse(text);
    // Both ends are included: "100" is kept, while "100.5", "-1" or text that does not parse gives
    // the fallback. Kept text stays exactly as typed, not reformatted.
    if (v && *v >= 0 && *v <= 100)
        return text;
    return QString::fromLatin1(fallback);
}

std::optional<double> sizeNumber(const QString &text)
{
    const std::optional<double> v = NumberText::parse(text);
    // Infinite or NaN values count as no number, so later rounding and comparisons only see finite
    // values.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

} // namespace

QString ConversionRules::qualityOnLeave(const QString &text)
{
    return percentOrDefault(text, "70");
}

QString ConversionRules::smoothingOnLeave(const QString &text)
{
    return percentOrDefault(text, "0");
}

bool ConversionRules::sizeTextAccepted(const QString &text)
{
    // An empty box means that side is not given, which is allowed.
    if (text.isEmpty())
        return true;
    const std::optional<double> v = sizeNumber(text);
    if (!v)
        return false;
    // nearbyint uses the current rounding mode, half to even by default. So 32767.5 rounds to
    // 32768 and is refused, and -32768.5 rounds to -32768 and is accepted.
    const double whole = std::nearbyint(*v);
    return whole >= -32768 && whole <= 32767;
}

ConversionRules::Enabled ConversionRules::sizeBoxesEnabled(const QString &widthText,
                                                           const QString &heightText)
{
    // With both boxes filled, only the height stays enabled. With width "800" and height empty,
    // only the width is enabled.
    if (!heightText.isEmpty())
        return {false, true};
    if (!widthText.isEmpty())
        return {true, false};
    return {true, true};
}

ConversionRules::SizeProblem
ConversionRules::resizeProblem(Enabled enabled, const QString &widthText, const QString &heightText)
{
    if (enabled.width && enabled.height)
        return SizeProblem::NotGiven;
    const std::optional<double> v = sizeNumber(enabled.height ? heightText : widthText);
    if (!v)
        return SizeProblem::Unusable;
    const double whole = std::nearbyint(*v);
    // For example, "0.4" rounds to 0 and is Unusable, while "32767.4" rounds to 32767 and passes.
    if (whole < 1 || whole > MaxSide)
        return SizeProblem::Unusable;
    return SizeProblem::None;
}

std::optional<ConversionRules::Resize>
ConversionRules::resizeRequest(Enabled enabled, const QString &widthText, const QString &heightText)
{
    if (resizeProblem(enabled, widthText, heightText) != SizeProblem::None)
        return std::nullopt;
    Resize r;
    r.side = enabled.height ? Resize::Side::Height : Resize::Side::Width;
    // The dereference is sound because resizeProblem has just parsed the same text. The unrounded
    // number is kept; resizedSize rounds it.
    r.pixels = *sizeNumber(enabled.height ? heightText : widthText);
    return r;
}

QSize ConversionRules::resizedSize(QSize own, const Resize &resize)
{
    // An empty result is how every refusal here is expressed.
    if (own.isEmpty())
        return {};
    const bool byHeight = resize.side == Resize::Side::Height;
    const double asked = resize.pixels;
    // For example, a 4000x3000 picture asked for width 800 gives other = 3000 * 800 / 4000 = 600,
    // so the result is 800x600.
    const double other = byHeight ? double(own.width()) * asked / own.height()
                                  : double(own.height()) * asked / own.width();
    // Both values are checked while still doubles, so a huge value never overflows the int
    // conversion. The negated form also rejects NaN.
    if (!(other < MaxSide + 0.5) || !(asked < MaxSide + 0.5))
        return {};
    // The minimum of 1 keeps a thin side alive: a 10000x10 picture at width 100 gives other 0.1,
    // which becomes 1.
    const int a = qMax(1, int(std::nearbyint(asked)));
    const int o = qMax(1, int(std::nearbyint(other)));
    if (a > MaxSide || o > MaxSide)
        return {};
    return byHeight ? QSize(o, a) : QSize(a, o);
}

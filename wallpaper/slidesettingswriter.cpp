/*
 * Builds the slideshow settings script as lines of JavaScript assignments, gathered in PageLines
 * and returned as its bytes. The two time fields are rewritten into one plain number form before
 * they enter the script. Slide paths get forward slashes and are escaped as script strings. When
 * regionFlag is 1, the region is scaled from the region picture's size to the screen's size;
 * otherwise the area is the whole screen.
 */
#include "slidesettingswriter.h"

#include "pagelines.h"
#include "pagetext.h"

#include "core/base/numbertext.h"

#include <algorithm>

namespace
{

QString single(double value)
{
    // Screen and region values go out at float precision.
    return NumberText::single(float(value));
}

} // namespace

QString SlideSettingsWriter::filterTimeText(const QString &typed)
{
    // A text with a blank the reader forgives but the field check refuses (U+0085, U+2028) can
    // only come from an older settings file; it stands in as the reset value. Whatever was typed
    // ("00.5", "010", ".5"), the script gets the number in its one plain form: JavaScript reads
    // "00.5" as an error and "010" as eight.
    const bool plain = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f;
    });
    // A plain text that parses gives its number; anything else gives the reset value 3.
    const std::optional<double> seconds = plain ? NumberText::parse(typed) : std::nullopt;
    return seconds ? NumberText::dbl(*seconds) : QStringLiteral("3");
}

QString SlideSettingsWriter::delayTimeMilliseconds(const QString &typed)
{
    // Seconds become milliseconds: "2.5" gives 2500, and a text that won't parse counts as 10
    // seconds, so 10000.
    const double seconds = NumberText::parse(typed).value_or(10.0);
    return NumberText::dbl(seconds * 1000);
}

QByteArray SlideSettingsWriter::script(const ActivePageSettings &settings,
                                       const QStringList &slideList, int regionFlag)
{
    // The region is in units of the region picture, while the script wants screen pixels, so each
    // value is scaled by screen size over picture size.
    const double w = settings.screen.width();
    const double h = settings.screen.height();
    const double pw = settings.regionPicture.width();
    const double ph = settings.regionPicture.height();
    const QRectF &r = settings.region;

    PageLines out;
    out.add(QStringLiteral("lumfile=\"\";"));
    out.add(QStringLiteral("tranmethod=%1;").arg(settings.tranMethod));
    out.add(QStringLiteral("filtertime=%1;").arg(filterTimeText(settings.filterTime)));
    out.add(QStringLiteral("delaytime=%1;").arg(delayTimeMilliseconds(settings.delayTime)));
    out.add(QStringLiteral("customsize=0;"));
    out.add(QStringLiteral("cx=%1;").arg(single(w)));
    out.add(QStringLiteral("cy=%1;").arg(single(h)));
    out.add(QStringLiteral("basepath=\"C:/WINDOWS/Lumaro/\";"));
    out.add(QStringLiteral("homepath=\"C:/PROGRAM FILES/LUMARO 5.0/\";"));
    out.add(QStringLiteral("randombegin=%1;").arg(settings.randomBegin));
    out.add(QStringLiteral("stretchpic=%1;").arg(settings.stretchPic));
    out.add(QStringLiteral("showlogo=0;"));
    out.add(QStringLiteral("backimage=\"\";"));
    if (regionFlag == 1) {
        // Example: picture 320 wide, screen 1024, region left 80: areaLeft is 80 / 320 × 1024 =
        // 256.
        out.add(QStringLiteral("areaLeft=%1;").arg(single(r.left() / pw * w)));
        out.add(QStringLiteral("areaTop=%1;").arg(single(r.top() / ph * h)));
        out.add(QStringLiteral("areaWidth=%1;").arg(single(r.width() / pw * w)));
        out.add(QStringLiteral("areaHeight=%1;").arg(single(r.height() / ph * h)));
    } else {
        out.add(QStringLiteral("areaLeft=0;"));
        out.add(QStringLiteral("areaTop=0;"));
        out.add(QStringLiteral("areaWidth=%1;").arg(single(w)));
        out.add(QStringLiteral("areaHeight=%1;").arg(single(h)));
    }
    out.add(QStringLiteral("paperfile=new Array("));
    // Every path but the last ends with a comma, so the array literal has no trailing comma.
    for (qsizetype i = 0; i < slideList.size(); ++i) {
        const QString path = PageText::scriptString(PageText::toForwardSlashes(slideList.at(i)));
        out.add(QLatin1Char('"') + path + QLatin1Char('"') +
                (i + 1 < slideList.size() ? QStringLiteral(",") : QString()));
    }
    out.add(QStringLiteral(");"));
    return out.bytes();
}

// What the user types into the time fields, through the field check and the settings writer,
// run by a script engine as the desktop's page runs lumset.js.
#include "core/base/numbertext.h"
#include "wallpaper/fieldcheck.h"
#include "wallpaper/slidesettingswriter.h"

#include <QJSEngine>
#include <QJSValue>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Runs the script and reads one of its globals as a number; NaN when the script fails.
double runAndRead(const QByteArray &script, const char *name)
{
    QJSEngine js;
    const QJSValue result = js.evaluate(QString::fromUtf8(script));
    EXPECT_FALSE(result.isError()) << result.toString().toStdString() << "\n"
                                   << script.toStdString();
    if (result.isError())
        return std::nan("");
    return js.globalObject().property(QLatin1String(name)).toNumber();
}

TEST(LumsetScriptTest, EveryAcceptedTimeMeansTheSameNumberToTheScript)
{
    const char *typed[] = {"00.5", "01.5", "010", "0010.0", "08",    "00",     ".5",
                           "5.",   "1e1",  "1E0", "2e-1",   "+2",    "-0",     "0.50",
                           " 3 ",  "9.99", "3",   "10",     "0.001", "1.25e0", "000.0"};
    for (const char *t : typed) {
        const QString text = QString::fromLatin1(t);
        SCOPED_TRACE(t);
        // Every one of these passes the check of both fields (the delay only above 0).
        ASSERT_TRUE(FieldCheck::accepts(FieldCheck::Field::FilterTime, text));
        const double seconds = *NumberText::parse(text);

        ActivePageSettings s;
        s.filterTime = text;
        s.delayTime = seconds > 0 ? text : QStringLiteral("10");
        if (seconds > 0) {
            ASSERT_TRUE(FieldCheck::accepts(FieldCheck::Field::DelayTime, text));
        }
        const QByteArray script = SlideSettingsWriter::script(s, {QStringLiteral("/a.jpg")}, 1);

        EXPECT_EQ(runAndRead(script, "filtertime"), seconds);
        EXPECT_EQ(runAndRead(script, "delaytime"), seconds > 0 ? seconds * 1000 : 10000);
    }
}

TEST(LumsetScriptTest, EveryRegionIsANumberOfTheScript)
{
    const struct {
        QSizeF picture;
        QRectF region;
    } cases[] = {
        {QSizeF(3, 3), QRectF(1, 1, 2, -1)},
        // Far off the screen, from a damaged settings file.
        {QSizeF(2535, 1901), QRectF(1e20, -1e20, 1e-20, 0)},
        // No picture to scale by: infinite and undefined ratios.
        {QSizeF(0, 0), QRectF(1, 0, 0, -1)},
    };
    for (const auto &c : cases) {
        ActivePageSettings s;
        s.screen = QSize(2560, 1920);
        s.regionPicture = c.picture;
        s.region = c.region;
        const QByteArray script = SlideSettingsWriter::script(s, {QStringLiteral("/a.jpg")}, 1);
        SCOPED_TRACE(script.toStdString());
        EXPECT_EQ(runAndRead(script, "cx"), 2560);
        EXPECT_EQ(runAndRead(script, "cy"), 1920);
        const std::pair<const char *, double> area[] = {
            {"areaLeft", c.region.left() / c.picture.width() * 2560},
            {"areaTop", c.region.top() / c.picture.height() * 1920},
            {"areaWidth", c.region.width() / c.picture.width() * 2560},
            {"areaHeight", c.region.height() / c.picture.height() * 1920},
        };
        for (const auto &[name, expected] : area) {
            const double read = runAndRead(script, name);
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(read)) << name;
            else if (std::isinf(expected))
                EXPECT_EQ(read, expected) << name;
            else // single precision, seven significant digits at most
                EXPECT_NEAR(read, expected, std::abs(expected) * 1e-6) << name;
        }
    }
}

} // namespace

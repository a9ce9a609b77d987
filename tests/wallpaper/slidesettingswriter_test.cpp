#include "wallpaper/slidesettingswriter.h"

#include <gtest/gtest.h>

namespace
{

// Splits the script into lines. Every line ends in CR LF, so the last piece must be empty and is
// dropped.
QStringList lines(const QByteArray &script)
{
    QStringList out = QString::fromUtf8(script).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(out.last().isEmpty());
    out.removeLast();
    return out;
}

TEST(SlideSettingsWriterTest, WholeScreenAreaIsTheScreen)
{
    ActivePageSettings s;
    s.screen = QSize(1024, 768);
    const QStringList l = lines(SlideSettingsWriter::script(s, {QStringLiteral("C:\\a.jpg")}, 0));
    // Twenty lines for one file: seventeen before the array, then its opening, the file and its
    // close.
    ASSERT_EQ(l.size(), 20);
    EXPECT_EQ(l.mid(13, 4),
              (QStringList{QStringLiteral("areaLeft=0;"), QStringLiteral("areaTop=0;"),
                           QStringLiteral("areaWidth=1024;"), QStringLiteral("areaHeight=768;")}));
    // One file: the array opens, holds it without a comma, and closes.
    EXPECT_EQ(l.mid(17), (QStringList{QStringLiteral("paperfile=new Array("),
                                      QStringLiteral("\"C:/a.jpg\""), QStringLiteral(");")}));
}

TEST(SlideSettingsWriterTest, RegionIsScaledToTheScreenWithoutRounding)
{
    ActivePageSettings s;
    s.screen = QSize(2560, 1920);
    s.regionPicture = QSizeF(3, 3);
    // Each coordinate is scaled by screen size over picture size: 1 * 2560 / 3 = 853.3333, 2 *
    // 2560 / 3 = 1706.667 and 1 * 1920 / 3 = 640. The negative height passes through as -640.
    s.region = QRectF(1, 1, 2, -1);
    const QStringList l = lines(SlideSettingsWriter::script(s, {QStringLiteral("/a")}, 1));
    EXPECT_EQ(
        l.mid(13, 4),
        (QStringList{QStringLiteral("areaLeft=853.3333;"), QStringLiteral("areaTop=640;"),
                     QStringLiteral("areaWidth=1706.667;"), QStringLiteral("areaHeight=-640;")}));
}

TEST(SlideSettingsWriterTest, TimeFields)
{
    // The filter column is the normalised seconds text and the delay column is the seconds times
    // 1000. The fallbacks are 3 for the filter and 10000 for the delay.
    const struct {
        QString typed;
        QString filter;
        QString delayMs;
    } cases[] = {
        {QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10000")},
        {QStringLiteral("2.5"), QStringLiteral("2.5"), QStringLiteral("2500")},
        {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("86400"), QStringLiteral("86400"), QStringLiteral("86400000")},
        // The script gets the number in one plain form, whatever way it was typed.
        {QStringLiteral("00.5"), QStringLiteral("0.5"), QStringLiteral("500")},
        {QStringLiteral("01.5"), QStringLiteral("1.5"), QStringLiteral("1500")},
        {QStringLiteral("010"), QStringLiteral("10"), QStringLiteral("10000")},
        {QStringLiteral(".5"), QStringLiteral("0.5"), QStringLiteral("500")},
        {QStringLiteral("5."), QStringLiteral("5"), QStringLiteral("5000")},
        {QStringLiteral("1e1"), QStringLiteral("10"), QStringLiteral("10000")},
        {QStringLiteral("+2.50"), QStringLiteral("2.5"), QStringLiteral("2500")},
        {QStringLiteral(" 7 "), QStringLiteral("7"), QStringLiteral("7000")},
        // Text that is no number would run as script: the field's reset value stands in.
        {QStringLiteral("3;alert(1)"), QStringLiteral("3"), QStringLiteral("10000")},
        {QString(), QStringLiteral("3"), QStringLiteral("10000")},
        // A number with a blank that is no blank to the script (from an older settings file).
        {QStringLiteral("3\u0085"), QStringLiteral("3"), QStringLiteral("3000")},
        {QStringLiteral("4\u2028"), QStringLiteral("3"), QStringLiteral("4000")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SlideSettingsWriter::filterTimeText(c.typed), c.filter) << c.typed.toStdString();
        EXPECT_EQ(SlideSettingsWriter::delayTimeMilliseconds(c.typed), c.delayMs)
            << c.typed.toStdString();
    }
}

} // namespace

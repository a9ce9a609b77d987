/*
 * Checks the text form of values written one per line. NumberText turns floats into the shortest
 * text of at most seven significant digits and doubles into text that parses back, and it parses
 * only plain decimal numbers. LineWriter puts each value on its own CRLF-ended line, with text in
 * quotes and booleans as #TRUE# or #FALSE#. LineReader reads the lines back in order and converts
 * each into the type of the variable it is given. A failed read leaves its target untouched and
 * makes every later read fail too.
 */
#include "core/base/linereader.h"
#include "core/base/linewriter.h"
#include "core/base/numbertext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(NumberText, SingleIsShortestWithAtMostSevenDigits)
{
    struct Case {
        float value;
        const char *text;
    };
    // Seven significant digits decide the rounding: 16777216 keeps 1677722 and becomes 16777220,
    // and 1/3 keeps seven threes. Large or tiny magnitudes choose between exponent form (1E+20)
    // and plain decimals (0.00000025).
    const Case cases[] = {
        {6990.0f, "6990"},
        {0.0f, "0"},
        {-15.0f, "-15"},
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {776.25f, "776.25"},
        {1.0f / 3.0f, "0.3333333"},
        {123456.7f, "123456.7"},
        {16777216.0f, "16777220"},
        {1e20f, "1E+20"},
        {2.5e-7f, "0.00000025"},
        {-0.001f, "-0.001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberText::single(c.value).toStdString(), c.text) << c.value;
}

TEST(NumberText, ParsesDecimalNumbersOnly)
{
    // Surrounding spaces, a leading plus sign and a missing integer part are all accepted.
    EXPECT_EQ(NumberText::parse(u"  42 "), 42.0);
    EXPECT_EQ(NumberText::parse(u"-3.5"), -3.5);
    EXPECT_EQ(NumberText::parse(u"+7"), 7.0);
    EXPECT_EQ(NumberText::parse(u"1E+20"), 1e20);
    EXPECT_EQ(NumberText::parse(u".5"), 0.5);
    // Empty text, trailing letters, infinities, NaN, hexadecimal, a doubled sign and an inner
    // space are each refused, with no value returned.
    for (const char16_t *bad : {u"", u"abc", u"12abc", u"inf", u"nan", u"0x10", u"--1", u"1 2"})
        EXPECT_FALSE(NumberText::parse(bad)) << QString::fromUtf16(bad).toStdString();
}

// Fifteen digits rounded up can pass the largest double; such text would never read back.
TEST(NumberText, DoubleTextAlwaysReadsBack)
{
    // The largest double, its neighbour below and its fifteen-digit spelling test the top of the
    // range, and the smallest denormal tests the bottom.
    const double max = std::numeric_limits<double>::max();
    const double values[] = {max,
                             -max,
                             std::nextafter(max, 0.0),
                             1.7976931348623e308,
                             std::numeric_limits<double>::denorm_min(),
                             0.1,
                             -123456.789};
    for (double v : values) {
        const QString text = NumberText::dbl(v);
        const auto back = NumberText::parse(text);
        ASSERT_TRUE(back) << text.toStdString();
        // Formatting the read-back value again gives the same text, so repeated round trips stay
        // stable.
        EXPECT_EQ(NumberText::dbl(*back), text);
        // The value read back may differ from the original only by a relative 1e-14.
        EXPECT_LE(std::fabs(*back - v), std::fabs(v) * 1e-14) << text.toStdString();
    }
    // Rounded to fifteen digits, the largest double would end in 232 and overflow on reading, so
    // its last digit is taken down to 231.
    EXPECT_EQ(NumberText::dbl(-max).toStdString(), "-1.79769313486231E+308");
    EXPECT_EQ(NumberText::dbl(0.1).toStdString(), "0.1");
}

TEST(LineWriter, WritesEachFormWithCrLf)
{
    LineWriter w;
    // A path with backslashes and characters outside ASCII; the expected bytes below show how the
    // writer encodes them.
    w.text(QStringLiteral("c:\\壁纸\\1.jpg"));
    // An empty string still gets its pair of quotes.
    w.text(QString());
    w.boolean(true);
    w.boolean(false);
    // Both the integer and the whole-valued single come out as plain digits with no decimal point.
    w.integer(-32768);
    w.single(9630.0f);
    // Each call adds exactly one line.
    EXPECT_EQ(w.lineCount(), 6);
    EXPECT_EQ(w.bytes(),
              QByteArray("\"c:\\\xB1\xDA\xD6\xBD\\1.jpg\"\r\n\"\"\r\n#TRUE#\r\n#FALSE#\r\n"
                         "-32768\r\n9630\r\n"));
}

TEST(LineReader, ConvertsEachValueToItsTarget)
{
    // Nine lines, each read in turn into a variable of a different type. The first line keeps its
    // inner quotes, because only the outer pair delimits the text.
    LineReader r("\"text with \"quotes\" inside\"\r\n"
                 "#TRUE#\r\n"
                 "0\r\n"
                 "2.5\r\n"
                 "3.5\r\n"
                 "80\r\n"
                 "\"123\"\r\n"
                 "#TRUE#\r\n"
                 "1E+20\r\n");
    QString s;
    bool b = false, zero = true;
    qint16 even1 = 0, even2 = 0;
    QString numberAsText;
    qint32 fromText = 0, fromBool = 0;
    float big = 0;
    EXPECT_TRUE(r.read(s));
    EXPECT_EQ(s, QStringLiteral("text with \"quotes\" inside"));
    EXPECT_TRUE(r.read(b));
    EXPECT_TRUE(b);
    // A zero line read into a bool gives false.
    EXPECT_TRUE(r.read(zero));
    EXPECT_FALSE(zero);
    EXPECT_TRUE(r.read(even1));
    EXPECT_EQ(even1, 2); // half to even
    // 3.5 rounds up to 4 under the same half-to-even rule that took 2.5 down to 2.
    EXPECT_TRUE(r.read(even2));
    EXPECT_EQ(even2, 4);
    // A number read into a QString gives its digits as text.
    EXPECT_TRUE(r.read(numberAsText));
    EXPECT_EQ(numberAsText, QStringLiteral("80"));
    // Quoted digits read into an integer are parsed as a number.
    EXPECT_TRUE(r.read(fromText));
    EXPECT_EQ(fromText, 123);
    // #TRUE# read into an integer gives -1.
    EXPECT_TRUE(r.read(fromBool));
    EXPECT_EQ(fromBool, -1);
    EXPECT_TRUE(r.read(big));
    EXPECT_EQ(big, 1e20f);
    // After the last line the reader is still ok and at its end.
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
}

TEST(LineReader, FailuresStick)
{
    struct Case {
        const char *content;
        const char *why;
    };
    // Each content fails on its first read into a 16-bit integer.
    const Case cases[] = {
        {"", "no line left"},
        {"32768\r\n", "overflow"},
        {"-32769\r\n", "underflow"},
        {"\"abc\"\r\n", "text that is no number"},
        {"\"unclosed\r\n", "garbled quote"},
        {"#MAYBE#\r\n", "garbled line"},
        {"\r\n", "empty line"},
        {"1e300\r\n", "far out of range"},
    };
    for (const Case &c : cases) {
        LineReader r(QByteArray(c.content));
        // 7 is a marker: a failed read must leave it unchanged.
        qint16 v = 7;
        EXPECT_FALSE(r.read(v)) << c.why;
        EXPECT_EQ(v, 7) << c.why;
        QString s;
        // The read into a QString fails as well, so after the first failure the reader refuses
        // everything.
        EXPECT_FALSE(r.read(s)) << c.why << ": a failure sticks";
        EXPECT_FALSE(r.ok());
    }
}

TEST(LineReader, RangesOfEachIntegerType)
{
    quint8 byte = 0;
    // A line without a closing CRLF is still read. quint8 takes 0 to 255 and refuses the
    // neighbours on either side.
    EXPECT_TRUE(LineReader("255").read(byte));
    EXPECT_FALSE(LineReader("256").read(byte));
    EXPECT_FALSE(LineReader("-1").read(byte));
    qint32 i = 0;
    // The qint32 minimum is taken exactly, while one more than its maximum is refused.
    EXPECT_TRUE(LineReader("-2147483648").read(i));
    EXPECT_EQ(i, std::numeric_limits<qint32>::min());
    EXPECT_FALSE(LineReader("2147483648").read(i));
    float f = 0;
    // 1e39 lies beyond the largest float, about 3.4e38, so the read fails.
    EXPECT_FALSE(LineReader("1e39").read(f));
}

TEST(LineReader, SinglesReadAsTheWriterWritesThem)
{
    // Reading rounds to the nearest float and writing keeps seven significant digits. 0.24909901
    // prints as 0.249099 once the trailing zero of 0.2490990 is dropped. 123456789 is stored as
    // 123456792 and prints as 123456800.
    const struct {
        const char *line;
        const char *written;
    } cases[] = {{"0.24909901", "0.249099"},
                 {"7.1", "7.1"},
                 {"123456789", "123456800"},
                 {"-1E-30", "-1E-30"}};
    for (const auto &c : cases) {
        float value = 0;
        ASSERT_TRUE(LineReader(c.line).read(value)) << c.line;
        LineWriter w;
        w.single(value);
        EXPECT_EQ(w.bytes(), QByteArray(c.written) + "\r\n") << c.line;
        float again = 0;
        // The written text reads back to exactly the same float.
        ASSERT_TRUE(LineReader(w.bytes()).read(again));
        EXPECT_EQ(again, value) << c.line;
    }
}

TEST(LineReader, RoundTripsThroughTheWriter)
{
    LineWriter w;
    // Seven digits are enough for each of these floats to come back equal.
    const float values[] = {0.1f, 0.3333333f, 6990.0f, 523.9999f, -0.0005f};
    for (float v : values)
        w.single(v);
    // Text with Chinese, an umlaut and a character outside the Basic Multilingual Plane follows
    // the numbers in the same stream.
    w.text(QStringLiteral("路径 with ü and 🌄"));
    LineReader r(w.bytes());
    for (float v : values) {
        float back = 0;
        ASSERT_TRUE(r.read(back));
        EXPECT_EQ(back, v);
    }
    QString s;
    ASSERT_TRUE(r.read(s));
    EXPECT_EQ(s, QStringLiteral("路径 with ü and 🌄"));
}

/*
 * Checks three text encoders for page output: backslashes turned into forward slashes, escaping
 * for a script string literal, and escaping for an HTML attribute value, the last two run on the
 * slash-converted path.
 */
#include "wallpaper/pagetext.h"

#include <gtest/gtest.h>

namespace
{

// One input with its expected form after each encoder. The script and attribute columns are
// produced from the slashes column, not from the input.
struct TextCase {
    QString in;
    QString slashes;
    QString script;
    QString attribute;
};

TEST(PageTextTest, PathsForEachContext)
{
    // The script form escapes quotes, line breaks and the two Unicode line separators. The
    // attribute form escapes quotes, angle brackets, ampersands and CR LF as entities but leaves
    // the separators alone. An empty string stays empty in every column.
    const TextCase cases[] = {
        // Windows-style paths hold none of the characters that need escaping.
        {QStringLiteral("C:\\My Pictures\\a.jpg"), QStringLiteral("C:/My Pictures/a.jpg"),
         QStringLiteral("C:/My Pictures/a.jpg"), QStringLiteral("C:/My Pictures/a.jpg")},
        {QStringLiteral("D:\\壁纸\\秋.jpg"), QStringLiteral("D:/壁纸/秋.jpg"),
         QStringLiteral("D:/壁纸/秋.jpg"), QStringLiteral("D:/壁纸/秋.jpg")},
        {QStringLiteral("/a\"b"), QStringLiteral("/a\"b"), QStringLiteral("/a\\\"b"),
         QStringLiteral("/a&quot;b")},
        {QStringLiteral("/<x>&y"), QStringLiteral("/<x>&y"), QStringLiteral("/<x>&y"),
         QStringLiteral("/&lt;x&gt;&amp;y")},
        {QStringLiteral("/a\r\nb"), QStringLiteral("/a\r\nb"), QStringLiteral("/a\\r\\nb"),
         QStringLiteral("/a&#13;&#10;b")},
        {QStringLiteral("/a\u2028b\u2029"), QStringLiteral("/a\u2028b\u2029"),
         QStringLiteral("/a\\u2028b\\u2029"), QStringLiteral("/a\u2028b\u2029")},
        {QString(), QString(), QString(), QString()},
    };
    for (const TextCase &c : cases) {
        const QString slashes = PageText::toForwardSlashes(c.in);
        EXPECT_EQ(slashes, c.slashes);
        EXPECT_EQ(PageText::scriptString(slashes), c.script);
        EXPECT_EQ(PageText::attributeValue(slashes), c.attribute);
    }
    // A backslash that is still there when text reaches a script is doubled.
    EXPECT_EQ(PageText::scriptString(QStringLiteral("a\\b")), QStringLiteral("a\\\\b"));
}

} // namespace

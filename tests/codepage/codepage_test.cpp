#include "core/codepage/codepage.h"

#include <gtest/gtest.h>

using velisto::codepage::fromUtf8;
using velisto::codepage::toUtf8;

TEST(CodePage, ChineseTextIsGbk)
{
    // "壁纸" in GBK (code page 936).
    EXPECT_EQ(fromUtf8("壁纸"), "\xB1\xDA\xD6\xBD");
    EXPECT_EQ(toUtf8("\xB1\xDA\xD6\xBD"), "壁纸");
}

TEST(CodePage, AsciiPassesUnchanged)
{
    EXPECT_EQ(fromUtf8("C:\\Pictures\\1.jpg"), "C:\\Pictures\\1.jpg");
    EXPECT_EQ(toUtf8(""), "");
}

TEST(CodePage, CharactersOutsideGbkSurviveTheRoundTrip)
{
    // Emoji, Korean and a Latin letter with an accent are not in GBK; GB18030 keeps them.
    for (const char *text : {"\xF0\x9F\x8C\x84", "배경", "Café", "ß"}) {
        const std::string bytes = fromUtf8(text);
        EXPECT_EQ(bytes.find('?'), std::string::npos) << text;
        EXPECT_EQ(toUtf8(bytes), text);
    }
}

TEST(CodePage, BadBytesBecomeReplacementCharacters)
{
    // 0xFF cannot start a GB18030 sequence; 0x81 at the end is cut off.
    EXPECT_EQ(toUtf8("a\xFF"
                     "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(toUtf8("ab\x81"), "ab\xEF\xBF\xBD");
}

// The name pattern: "*" any run, "?" one character, letters regardless of case, everything else
// literal, one pattern. Both the text and the byte forms must agree on every case.
#include "search/namepattern.h"

#include <gtest/gtest.h>

namespace
{

struct Case {
    const char *pattern;
    const char *name;
    bool matches;
};

const Case Cases[] = {
    {"*.jpg", "a.jpg", true},
    {"*.jpg", "HOLIDAY.JPG", true},
    {"*.jpg", "a.Jpg", true},
    {"*.jpg", "a.jpeg", false},
    {"*.jpg", "a.jpg.bak", false},
    {"*.jpg", ".jpg", true},
    {"?.bmp", "a.bmp", true},
    {"?.bmp", "ab.bmp", false},
    {"?.bmp", ".bmp", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    {"*", "anything at all", true},
    {"**", "x", true},
    {"*a*b", "aaab", true},
    {"*a*b", "aaba", false},
    // Brackets and dots stand for themselves.
    {"[1].jpg", "[1].jpg", true},
    {"[1].jpg", "1.jpg", false},
    {"[ab]*", "a1", false},
    {"a.b*", "a.bc", true},
    {"a.b*", "aXbc", false},
    {"*.", "name.", true},
    {"*.", "name", false},
    // One pattern: ";" is an ordinary character.
    {"*.jpg;*.bmp", "a.jpg", false},
    {"*.jpg;*.bmp", "a.jpg;x.bmp", true},
    // Chinese names, and "?" for one character whatever its size.
    {"风景*.jpg", "风景01.JPG", true},
    {"风景*.jpg", "山水.jpg", false},
    {"*景?.png", "美景色.PNG", true},
    {"?.png", "景.png", true},
    {"?.png", "\xF0\x9F\x98\x80.png", true}, // one character outside the basic plane
    {"??.png", "\xF0\x9F\x98\x80.png", false},
    // Case beyond ASCII.
    {"É*", "éclair.jpg", true},
    {"ΣΟΦΊΑ.*", "σοφία.png", true},
    {"k*", "\u212Aelvin", true}, // the Kelvin sign folds to "k"
    {"\u212A*", "kelvin", true},
};

class NamePatternTest : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(NamePatternTest, MatchesAsTheSearchBoxSays)
{
    const Case &c = GetParam();
    const NamePattern pattern(QString::fromUtf8(c.pattern));
    EXPECT_EQ(pattern.matches(QString::fromUtf8(c.name)), c.matches)
        << c.pattern << " vs " << c.name;
    EXPECT_EQ(pattern.matchesUtf8(QByteArrayView(c.name)), c.matches)
        << c.pattern << " vs " << c.name << " (bytes)";
}

INSTANTIATE_TEST_SUITE_P(Table, NamePatternTest, ::testing::ValuesIn(Cases));

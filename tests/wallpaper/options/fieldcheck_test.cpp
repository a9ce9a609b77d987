/*
 * Tests FieldCheck::checked, which returns the typed text unchanged when it is a number in the
 * field's range and otherwise the field's default: 10 for DelayTime, 3 for FilterTime and 0 for
 * MovieChangeTime. The kept text is never normalised, so " 7 ", "\t7" and "1e3" come back as
 * typed. The range ends are inclusive.
 */
#include "wallpaper/fieldcheck.h"

#include <gtest/gtest.h>
#include <ostream>

namespace
{

using Field = FieldCheck::Field;

struct Typed {
    Field field;
    const char *text; // UTF-8, as typed
    const char *kept; // what the field holds once left
};

// Prints the typed text in quotes.
void PrintTo(const Typed &v, std::ostream *os)
{
    *os << '"' << v.text << '"';
}

class FieldChecks : public testing::TestWithParam<Typed>
{
};

// Each case compares the returned text with the expected kept text.
TEST_P(FieldChecks, KeepANumberInRangeAndResetTheRest)
{
    const Typed &t = GetParam();
    EXPECT_EQ(FieldCheck::checked(t.field, QString::fromUtf8(t.text)), QString::fromUtf8(t.kept))
        << t.text;
}

// Rejected forms include a trailing unit, a decimal comma, hex, an overflowing 1e400 or
// twenty-digit value, inf and nan, and digits outside ASCII. DelayTime rejects 0 but keeps 0.4,
// and it rejects 86400.5 just past a day. FilterTime rejects both -0.4 and 10.4. Only ASCII space
// and tab may stand around the number.
INSTANTIATE_TEST_SUITE_P(
    FieldCheck, FieldChecks,
    testing::Values(
        // Seconds between pictures: above 0, up to a day.
        Typed{Field::DelayTime, "10", "10"}, Typed{Field::DelayTime, "2.5", "2.5"},
        Typed{Field::DelayTime, "0.4", "0.4"}, Typed{Field::DelayTime, "0", "10"},
        Typed{Field::DelayTime, "-1", "10"}, Typed{Field::DelayTime, "32767", "32767"},
        Typed{Field::DelayTime, "32767.4", "32767.4"},
        Typed{Field::DelayTime, "32767.5", "32767.5"}, Typed{Field::DelayTime, "40000", "40000"},
        Typed{Field::DelayTime, "86400", "86400"}, Typed{Field::DelayTime, "86400.5", "10"},
        Typed{Field::DelayTime, "86401", "10"}, Typed{Field::DelayTime, "65536", "65536"},
        Typed{Field::DelayTime, "abc", "10"}, Typed{Field::DelayTime, "10s", "10"},
        Typed{Field::DelayTime, "十", "10"}, Typed{Field::DelayTime, "１０", "10"},
        Typed{Field::DelayTime, "", "10"}, Typed{Field::DelayTime, "1e400", "10"},
        Typed{Field::DelayTime, "99999999999999999999", "10"},
        Typed{Field::DelayTime, " 7 ", " 7 "}, Typed{Field::DelayTime, "1e3", "1e3"},
        Typed{Field::DelayTime, "1,5", "10"}, Typed{Field::DelayTime, "0x10", "10"},
        Typed{Field::DelayTime, "\t7", "\t7"},
        // Characters Qt trims as blanks that would go into the files and the script as they are.
        Typed{Field::DelayTime, "7\u2028", "10"}, Typed{Field::DelayTime, "\u00A07", "10"},
        Typed{Field::DelayTime, "7\u3000", "10"}, Typed{Field::DelayTime, "7\r", "10"},
        // Transition seconds: 0 to 10.
        Typed{Field::FilterTime, "0", "0"}, Typed{Field::FilterTime, "10", "10"},
        Typed{Field::FilterTime, "2.5", "2.5"}, Typed{Field::FilterTime, "10.4", "3"},
        Typed{Field::FilterTime, "11", "3"}, Typed{Field::FilterTime, "-0.4", "3"},
        Typed{Field::FilterTime, "三", "3"}, Typed{Field::FilterTime, "inf", "3"},
        Typed{Field::FilterTime, "2\u0085", "3"}, Typed{Field::FilterTime, "\u00852", "3"},
        Typed{Field::FilterTime, "2\u2003", "3"}, Typed{Field::FilterTime, "2\u200B", "3"},
        Typed{Field::FilterTime, "\u0662", "3"}, Typed{Field::FilterTime, " 2 ", " 2 "},
        // Minutes between movies: 0 (never) up to a day's worth.
        Typed{Field::MovieChangeTime, "0", "0"}, Typed{Field::MovieChangeTime, "2.5", "2.5"},
        Typed{Field::MovieChangeTime, "32767", "32767"},
        Typed{Field::MovieChangeTime, "40000", "40000"},
        Typed{Field::MovieChangeTime, "86400", "86400"},
        Typed{Field::MovieChangeTime, "86401", "0"}, Typed{Field::MovieChangeTime, "-1", "0"},
        Typed{Field::MovieChangeTime, "1\u0085", "0"}, Typed{Field::MovieChangeTime, "五分", "0"},
        Typed{Field::MovieChangeTime, "nan", "0"}));

} // namespace

/*
 * Tests the registry functions over their stores, one per root, inside a private home. The cases
 * cover storing and reading back the Run value, text with an inner NUL, numbers read as text, the
 * default GetMachineString falls back to, writes dropped when the key is missing, parents created
 * with a key, case-insensitive names that keep their first spelling, text kept in the code page,
 * type conversion on write, the results a read can give, unusable keys, and refused paths.
 */
#include "core/registry/registry.h"

#include "tests/support/privatehome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace velisto::registry;
using namespace std::string_literals;

namespace
{

const std::string RunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string OwnKey = "SOFTWARE\\Ostermark\\Velisto";
const std::string DesktopKey = "Control Panel\\desktop";

// Opens the key and returns its stored type, bytes and status unconverted, so tests can see
// exactly what was written.
RawValue raw(Root root, const std::string &path, const std::string &name)
{
    Key key = Key::open(root, path);
    return ReadRawRegistryValue(key, name);
}

// Each test starts from the empty stores of its own PrivateHome.
class RegistryTest : public ::testing::Test
{
protected:
    // A machine store that holds exactly this text after the REGEDIT4 line.
    void handWrite(const std::string &body)
    {
        // Writes the store directly, bypassing the registry writer, so tests can set up forms the
        // writer never produces.
        PrivateHome::write(home.machineStore(),
                           QByteArray::fromStdString("REGEDIT4\r\n\r\n" + body));
    }
    std::string machineFile() const { return PrivateHome::read(home.machineStore()).toStdString(); }

    std::filesystem::path machineStore() const { return home.machineStore().toStdString(); }

    PrivateHome home;
};

// Switching autostart off writes the folder with a trailing slash; the value stays RegSz, with a
// terminating NUL added.
TEST_F(RegistryTest, AutostartOffLeavesTheValueHoldingTheFolder)
{
    CreateRegistryKey(Root::LocalMachine, RunKey);
    SetMachineString(RunKey, "DUD", "/opt/velisto/Brenvik");
    SetMachineString(RunKey, "DUD", "/opt/velisto/");

    EXPECT_EQ(GetMachineString(RunKey, "DUD", "gone"), "/opt/velisto/");
    const RawValue value = raw(Root::LocalMachine, RunKey, "DUD");
    EXPECT_EQ(value.type, std::uint32_t(RegSz));
    EXPECT_EQ(value.data, "/opt/velisto/\0"s);
}

// Writing ab, NUL, cd stores those bytes plus a terminating NUL, but reading as a string stops at
// the first NUL and gives ab.
TEST_F(RegistryTest, TextWithANulInTheMiddleReadsUpToIt)
{
    Key key = Key::create(Root::LocalMachine, OwnKey);
    ASSERT_EQ(WriteRegistryValue(key, "word", RegSz, "ab\0cd"s), 0);

    EXPECT_EQ(raw(Root::LocalMachine, OwnKey, "word").data, "ab\0cd\0"s);
    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "ab");
    // The quoted form cannot carry the NUL; the file keeps the bytes instead.
    EXPECT_NE(machineFile().find("\"word\"=hex(1):61,62,00,63,64,00\r\n"), std::string::npos);
}

// A dword of 5 reads back as the text "5" and is written in the file as eight hex digits.
TEST_F(RegistryTest, DwordFiveReadsAsTheTextFive)
{
    Key key = Key::create(Root::LocalMachine, OwnKey);
    ASSERT_EQ(WriteRegistryValue(key, "word", RegDword, std::int64_t(5)), 0);

    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "5");
    EXPECT_NE(machineFile().find("\"word\"=dword:00000005\r\n"), std::string::npos);
}

// Given the number 2, SetUserString stores the text "2" as RegSz: the digit and its NUL, two
// bytes.
TEST_F(RegistryTest, UserStringOfTheNumberTwoIsTwoBytes)
{
    CreateRegistryKey(Root::CurrentUser, DesktopKey);
    SetUserString(DesktopKey, "TileWallpaper", std::int64_t(2));

    const RawValue value = raw(Root::CurrentUser, DesktopKey, "TileWallpaper");
    EXPECT_EQ(value.status, 0);
    EXPECT_EQ(value.type, std::uint32_t(RegSz));
    EXPECT_EQ(value.data, "2\0"s);
}

// The default comes back when the store, key or value is missing, when the text is empty or has no
// bytes, and when the type is binary or expandable text; ffffffff reads as signed -1, trailing
// NULs are dropped, and text with no NUL is read whole.
TEST_F(RegistryTest, MachineStringFallsBackToTheDefault)
{
    struct Case {
        const char *what;
        std::string body; // store text after the header; empty means no store at all
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no store", "", "Vrex"},
        {"missing key", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark]\r\n", "Vrex"},
        {"missing value", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"x\"=\"1\"\r\n",
         "Vrex"},
        {"empty text", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"word\"=\"\"\r\n",
         "Vrex"},
        {"no bytes", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"word\"=hex(1):\r\n",
         "Vrex"},
        {"binary", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"word\"=hex:41,00\r\n",
         "Vrex"},
        {"expandable text",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"word\"=hex(2):41,00\r\n", "Vrex"},
        {"text", "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"word\"=\"pw\"\r\n", "pw"},
        {"negative dword",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"word\"=dword:ffffffff\r\n", "-1"},
        {"two NULs at the end",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"word\"=hex(1):41,00,00\r\n", "A"},
        {"no NUL at all",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"word\"=hex(1):41,42\r\n", "AB"},
        {"only a NUL",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"word\"=hex(1):00,00\r\n", ""},
    };
    for (const Case &c : cases) {
        // The store is removed before each case, so an earlier case's text cannot leak; an empty
        // body leaves no store at all.
        std::filesystem::remove(machineStore());
        if (!c.body.empty())
            handWrite(c.body);
        EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), c.expected) << c.what;
    }
}

// Without the key the write is dropped and not even a store file is created; once the key exists
// the same call works, and a write to a sibling key that does not exist leaves the file byte for
// byte as it was.
TEST_F(RegistryTest, SetMachineStringNeedsAnExistingKey)
{
    SetMachineString(OwnKey, "word", "secret");
    EXPECT_FALSE(std::filesystem::exists(machineStore()));
    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "Vrex");

    CreateRegistryKey(Root::LocalMachine, OwnKey);
    SetMachineString(OwnKey, "word", "secret");
    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "secret");

    const std::string before = machineFile();
    SetMachineString("SOFTWARE\\Ostermark\\Elsewhere", "word", "other");
    EXPECT_EQ(machineFile(), before);
}

// Creating a three-part key also creates its two parents, but nothing below it, and the
// current-user root stays empty.
TEST_F(RegistryTest, CreatedKeyBringsItsParents)
{
    CreateRegistryKey(Root::LocalMachine, OwnKey);
    EXPECT_TRUE(Key::open(Root::LocalMachine, "SOFTWARE").isOpen());
    EXPECT_TRUE(Key::open(Root::LocalMachine, "SOFTWARE\\Ostermark").isOpen());
    EXPECT_FALSE(Key::open(Root::LocalMachine, "SOFTWARE\\Ostermark\\Velisto\\Deeper").isOpen());
    // The two roots are separate stores.
    EXPECT_FALSE(Key::open(Root::CurrentUser, OwnKey).isOpen());
}

// The key keeps the spelling it was created with and the value name keeps "Word" from its first
// write, while its data takes the later "two"; the subkey created with another spelling is filed
// under the original, so "velisto]" never appears.
TEST_F(RegistryTest, KeysAndNamesIgnoreAsciiCaseAndKeepTheirFirstSpelling)
{
    CreateRegistryKey(Root::LocalMachine, OwnKey);
    SetMachineString("software\\OSTERMARK\\velisto", "Word", "one");
    SetMachineString(OwnKey, "WORD", "two");
    CreateRegistryKey(Root::LocalMachine, "SOFTWARE\\ostermark\\VELISTO\\Sub");

    EXPECT_EQ(GetMachineString("Software\\Ostermark\\Velisto", "word", "Vrex"), "two");
    const std::string file = machineFile();
    EXPECT_NE(
        file.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n\"Word\"=\"two\"\r\n"),
        std::string::npos)
        << file;
    EXPECT_NE(file.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto\\Sub]\r\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(file.find("velisto]"), std::string::npos) << file;
}

// Text is stored in the code page rather than UTF-8; each expected line is given as the exact
// bytes the file must hold.
TEST_F(RegistryTest, QuotesBackslashesAndChineseSurviveTheFile)
{
    struct Case {
        std::string name;
        std::string text;
        std::string line; // as the file holds it, in the code page
    };
    const std::vector<Case> cases = {
        {"path", "C:\\Program Files\\\"x\"\\", "\"path\"=\"C:\\\\Program Files\\\\\\\"x\\\"\\\\\""},
        {"壁纸", "中文", "\"\xB1\xDA\xD6\xBD\"=\"\xD6\xD0\xCE\xC4\""},
        // The code page's second byte is a backslash here; it must not read as an escape.
        {"trail", "乗", "\"trail\"=\"\x81\x5C\""},
        {"emoji", "\xF0\x9F\x8C\x84", "\"emoji\"=\"\x94\x39\xB0\x32\""},
    };
    // All values are written before the file is read once, so each line must survive the later
    // writes.
    CreateRegistryKey(Root::LocalMachine, OwnKey);
    for (const Case &c : cases)
        SetMachineString(OwnKey, c.name, c.text);

    const std::string file = machineFile();
    for (const Case &c : cases) {
        EXPECT_EQ(GetMachineString(OwnKey, c.name, "?"), c.text) << c.name;
        EXPECT_NE(file.find(c.line + "\r\n"), std::string::npos) << c.name << "\n" << file;
    }
}

// RegSz turns numbers and booleans into text (1e20 becomes 1E+20, true becomes True); RegDword
// stores four little-endian bytes, rounding halves to even (2.5 gives 2, 3.5 gives 4), mapping
// true to -1 and accepting decimal text with spaces around it. Anything outside the 32-bit signed
// range after rounding is refused: 2147483647.5 rounds to 2147483648, one past the top.
TEST_F(RegistryTest, WriteConvertsTheValueToItsType)
{
    struct Case {
        const char *what;
        Value value;
        int type;
        bool written;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"whole number as text", std::int64_t(-42), RegSz, true, "-42\0"s},
        {"fraction as text", 0.1, RegSz, true, "0.1\0"s},
        {"large double as text", 1e20, RegSz, true, "1E+20\0"s},
        {"boolean as text", true, RegSz, true, "True\0"s},
        {"Chinese in the code page", "中"s, RegSz, true, "\xD6\xD0\0"s},
        {"number", std::int64_t(5), RegDword, true, "\x05\0\0\0"s},
        {"minus one", std::int64_t(-1), RegDword, true, "\xFF\xFF\xFF\xFF"s},
        {"half rounds to even down", 2.5, RegDword, true, "\x02\0\0\0"s},
        {"half rounds to even up", 3.5, RegDword, true, "\x04\0\0\0"s},
        {"negative half", -2.5, RegDword, true, "\xFE\xFF\xFF\xFF"s},
        {"lowest", -2147483648.4, RegDword, true, "\0\0\0\x80"s},
        {"true is minus one", true, RegDword, true, "\xFF\xFF\xFF\xFF"s},
        {"false is zero", false, RegDword, true, "\0\0\0\0"s},
        {"decimal text", " 12 "s, RegDword, true, "\x0C\0\0\0"s},
        {"too large", std::int64_t(2147483648), RegDword, false, ""},
        {"rounds past the top", 2147483647.5, RegDword, false, ""},
        {"not a number", "12abc"s, RegDword, false, ""},
        {"infinity", std::numeric_limits<double>::infinity(), RegDword, false, ""},
        {"binary type", std::int64_t(1), 3, false, ""},
    };
    Key key = Key::create(Root::LocalMachine, OwnKey);
    for (const Case &c : cases) {
        // The description doubles as the value name, so no case overwrites another.
        const int status = WriteRegistryValue(key, c.what, c.type, c.value);
        const RawValue back = ReadRawRegistryValue(key, c.what);
        if (c.written) {
            EXPECT_EQ(status, 0) << c.what;
            EXPECT_EQ(back.type, std::uint32_t(c.type)) << c.what;
            EXPECT_EQ(back.data, c.data) << c.what;
        } else {
            EXPECT_NE(status, 0) << c.what;
            // A refused write leaves no value behind at all.
            EXPECT_EQ(back.status, StatusFileNotFound) << c.what;
        }
    }
}

// hex(4) with one byte still reads as a number (07 gives 7), five bytes give StatusMoreData,
// binary gives StatusOtherType, and fffffffe reads as signed -2.
TEST_F(RegistryTest, ReadGivesTextNumberOrNothing)
{
    handWrite("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n"
              "\"text\"=\"abc\"\r\n"
              "\"number\"=dword:fffffffe\r\n"
              "\"short\"=hex(4):07\r\n"
              "\"long\"=hex(4):01,00,00,00,00\r\n"
              "\"binary\"=hex:01,02\r\n");
    Key key = Key::open(Root::LocalMachine, OwnKey);
    ASSERT_TRUE(key.isOpen());

    struct Case {
        const char *name;
        int status;
        ReadValue value;
    };
    const std::vector<Case> cases = {
        {"text", 0, "abc"s},
        {"number", 0, std::int32_t(-2)},
        {"short", 0, std::int32_t(7)},
        {"long", StatusMoreData, {}},
        {"binary", StatusOtherType, {}},
        {"missing", StatusFileNotFound, {}},
    };
    for (const Case &c : cases) {
        const ReadResult result = ReadRegistryValue(key, c.name);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.value, c.value) << c.name;
    }
}

// A default-constructed key, an open of a missing key and a created then closed key all refuse
// writes and give empty reads; the final check shows that none of them stored anything.
TEST_F(RegistryTest, EmptyKeyFailsQuietly)
{
    Key never;
    Key missing = Key::open(Root::LocalMachine, OwnKey);
    Key closed = Key::create(Root::LocalMachine, OwnKey);
    closed.close();
    for (Key *key : {&never, &missing, &closed}) {
        EXPECT_NE(WriteRegistryValue(*key, "word", RegSz, "x"s), 0);
        const ReadResult result = ReadRegistryValue(*key, "word");
        EXPECT_NE(result.status, 0);
        EXPECT_EQ(result.value, ReadValue{});
    }
    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "Vrex");
}

// An empty leading part, a doubled backslash and a line break inside a part are each refused by
// both create and open, and no store file is made.
TEST_F(RegistryTest, PathsWithEmptyPartsAreRefused)
{
    for (const std::string path :
         {"\\SOFTWARE", "SOFTWARE\\\\Ostermark", "SOFTWARE\\Oster\nmark"}) {
        EXPECT_FALSE(Key::create(Root::LocalMachine, path).isOpen()) << path;
        EXPECT_FALSE(Key::open(Root::LocalMachine, path).isOpen()) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(machineStore()));
    // One backslash at the end is harmless, and the empty path is the root itself.
    EXPECT_TRUE(Key::create(Root::LocalMachine, "SOFTWARE\\Ostermark\\").isOpen());
    EXPECT_TRUE(Key::open(Root::LocalMachine, "SOFTWARE\\Ostermark").isOpen());
    EXPECT_TRUE(Key::open(Root::CurrentUser, "").isOpen());
}

} // namespace

/*
 * Tests how RegFile reads and writes REGEDIT4 text. dump flattens every parsed value into key,
 * name, type and hex data so each parse case can be compared as a list, together with the damaged
 * flag. The parse cases show that bad lines are skipped and mark the file damaged while good
 * values around them survive. Further tests cover random bytes, the whole-file size limit, the
 * exact serialized output, a byte-for-byte round trip of text the quoted form cannot carry, and
 * keys that exist only as parents of a section.
 */
#include "core/registry/regfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using velisto::registry::RegFile;
using namespace std::string_literals;

namespace
{

// Every value as "key|name|type|hex bytes", in file order.
std::vector<std::string> dump(const RegFile &file)
{
    // Each data byte becomes two lower-case hex digits and the type is printed in decimal, so
    // "s"="x" shows as type 1 with 7800: the x followed by the NUL that ends stored text.
    std::vector<std::string> lines;
    for (const auto &section : file.sections()) {
        for (const auto &value : section.values) {
            std::string hex;
            for (unsigned char c : value.data) {
                static const char digits[] = "0123456789abcdef";
                hex += digits[c >> 4];
                hex += digits[c & 15];
            }
            lines.push_back(section.path + "|" + value.name + "|" + std::to_string(value.type) +
                            "|" + hex);
        }
    }
    return lines;
}

// One parse case: a description, the input text, the values expected in file order, and whether
// the file must count as damaged.
struct ParseCase {
    const char *what;
    std::string text;
    std::vector<std::string> values;
    bool damaged;
};

// Header, blank line and one key section, all ending in CR LF.
const std::string Head = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n";

TEST(RegFile, ReadsWhatItCanAndNotesDamage)
{
    // From the first case: dword:0000002A is stored as four little-endian bytes 2a000000 with type
    // 4, hex: gives type 3, hex(7) type 7, hex(b) type 11, and @ names the value with an empty
    // name.
    const std::vector<ParseCase> cases = {
        {"every form",
         Head + "\"s\"=\"x\"\r\n@=dword:0000002A\r\n\"b\"=hex:01,ff\r\n"
                "\"m\"=hex(7):61,00,00\r\n\"q\"=hex(b):01,00,00,00,00,00,00,00\r\n",
         {"HKEY_LOCAL_MACHINE\\A|s|1|7800", "HKEY_LOCAL_MACHINE\\A||4|2a000000",
          "HKEY_LOCAL_MACHINE\\A|b|3|01ff", "HKEY_LOCAL_MACHINE\\A|m|7|610000",
          "HKEY_LOCAL_MACHINE\\A|q|11|0100000000000000"},
         false},
        {"line feeds only, blanks, comments and spaces",
         "REGEDIT4\n\n; note\n[HKEY_LOCAL_MACHINE\\A]\n  \"s\" = \"x\"  \n\n",
         {"HKEY_LOCAL_MACHINE\\A|s|1|7800"},
         false},
        {"escapes, and a lone backslash standing for itself",
         Head + "\"a\\\"b\"=\"C:\\\\x\\\"\"\r\n\"p\"=\"C:\\Windows\"\r\n",
         {"HKEY_LOCAL_MACHINE\\A|a\"b|1|433a5c782200",
          "HKEY_LOCAL_MACHINE\\A|p|1|433a5c57696e646f777300"},
         false},
        {"hex over several lines",
         Head + "\"b\"=hex:01,02,\\\r\n  03,\\\r\n  04\r\n",
         {"HKEY_LOCAL_MACHINE\\A|b|3|01020304"},
         false},
        {"the last of repeated values wins, repeated keys merge",
         Head +
             "\"s\"=\"1\"\r\n[HKEY_LOCAL_MACHINE\\B]\r\n[hkey_local_machine\\a]\r\n\"S\"=\"2\"\r\n",
         {"HKEY_LOCAL_MACHINE\\A|s|1|3200"},
         false},
        {"no header",
         "[HKEY_LOCAL_MACHINE\\A]\r\n\"s\"=\"x\"\r\n",
         {"HKEY_LOCAL_MACHINE\\A|s|1|7800"},
         true},
        {"garbage between values",
         Head + "\"s\"=\"x\"\r\nthis is not a value\r\n=\r\n\"t\"=\"y\"\r\n",
         {"HKEY_LOCAL_MACHINE\\A|s|1|7800", "HKEY_LOCAL_MACHINE\\A|t|1|7900"},
         true},
        {"value before any key",
         "REGEDIT4\r\n\"s\"=\"x\"\r\n[HKEY_LOCAL_MACHINE\\A]\r\n",
         {},
         true},
        {"values after a broken key line",
         Head + "[HKEY_LOCAL_MACHINE\\B\r\n\"s\"=\"x\"\r\n",
         {},
         true},
        {"empty key line", "REGEDIT4\r\n[]\r\n\"s\"=\"x\"\r\n", {}, true},
        {"text cut off",
         Head + "\"t\"=\"y\"\r\n\"s\"=\"abc",
         {"HKEY_LOCAL_MACHINE\\A|t|1|7900"},
         true},
        {"text followed by junk", Head + "\"s\"=\"x\" junk\r\n", {}, true},
        {"hex cut off in a byte", Head + "\"b\"=hex:01,0", {}, true},
        {"hex going on past the end", Head + "\"b\"=hex:01,\\\r\n", {}, true},
        {"hex going on into the next value",
         Head + "\"b\"=hex:01,\\\r\n\"s\"=\"x\"\r\n",
         {"HKEY_LOCAL_MACHINE\\A|s|1|7800"},
         true},
        {"dword too long", Head + "\"d\"=dword:123456789\r\n", {}, true},
        {"dword not hex", Head + "\"d\"=dword:-1\r\n", {}, true},
        {"unknown form", Head + "\"d\"=qword:1\r\n\"e\"=-\r\n", {}, true},
        {"NUL bytes",
         Head + "\"s\"=\"a\0b\"\r\n\0\0\0\r\n\"t\"=\"y\"\r\n"s,
         {"HKEY_LOCAL_MACHINE\\A|t|1|7900"},
         true},
        {"text over the size limit",
         Head + "\"big\"=\"" + std::string(RegFile::MaxValueBytes, 'x') + "\"\r\n\"t\"=\"y\"\r\n",
         {"HKEY_LOCAL_MACHINE\\A|t|1|7900"},
         true},
        {"huge garbage line",
         Head + std::string(3 << 20, 'g') + "\r\n\"t\"=\"y\"\r\n",
         {"HKEY_LOCAL_MACHINE\\A|t|1|7900"},
         true},
        // 0xFF starts no character of the code page: the value reads, the file counts as damaged
        // so its bytes are kept before a rewrite.
        {"bytes outside the code page",
         Head + "\"s\"=\"a\xFF\"\r\n",
         {"HKEY_LOCAL_MACHINE\\A|s|1|618431a43700"},
         true},
    };
    // Each text is parsed on its own, so a damaged case cannot affect the next.
    for (const ParseCase &c : cases) {
        const RegFile file = RegFile::parse(c.text);
        EXPECT_EQ(dump(file), c.values) << c.what;
        EXPECT_EQ(file.damaged(), c.damaged) << c.what;
    }
}

// 4096 bytes from a fixed arithmetic sequence, so the noise is the same on every run.
TEST(RegFile, BinaryNoiseReadsAsDamagedWithoutValues)
{
    std::string noise;
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 256);
    const RegFile file = RegFile::parse(noise);
    EXPECT_TRUE(file.damaged());
    EXPECT_TRUE(dump(file).empty());
}

TEST(RegFile, FileOverTheSizeLimitReadsAsEmpty)
{
    // The semicolons alone fill MaxFileBytes, so the whole text is over the limit and even the
    // good value before them is not read.
    const std::string text =
        Head + "\"s\"=\"x\"\r\n" + std::string(RegFile::MaxFileBytes, ';') + "\r\n";
    const RegFile file = RegFile::parse(text);
    EXPECT_TRUE(file.damaged());
    EXPECT_TRUE(file.sections().empty());
}

TEST(RegFile, WritesRegedit4WithCrLf)
{
    RegFile file;
    // Text data here is x, backslash, quote and NUL; the expected line shows the backslash and the
    // quote each escaped.
    file.setValue("HKEY_LOCAL_MACHINE\\A\\B", "s", 1, "x\\\"\0"s);
    // The four bytes 2A 00 00 80, read little-endian, give the dword 8000002a; the empty name is
    // written as @.
    file.setValue("HKEY_LOCAL_MACHINE\\A\\B", "", 4, "\x2A\0\0\x80"s);
    // Text with a NUL inside cannot be quoted, so it is written as hex(1).
    file.setValue("HKEY_LOCAL_MACHINE\\A\\B", "nul", 1, "a\0b\0"s);
    // 26 bytes: 25 fit on the first line, which ends in a backslash, and the last follows on a
    // line indented by two spaces.
    file.setValue("HKEY_LOCAL_MACHINE\\A\\B", "bin", 3, std::string(26, '\x0F'));
    file.setValue("HKEY_LOCAL_MACHINE\\A\\B", "exp", 2, "%\0"s);

    // setValue only touched A\B, yet the parent key A gets an empty section of its own; every
    // section ends with a blank line.
    const std::string expected = "REGEDIT4\r\n"
                                 "\r\n"
                                 "[HKEY_LOCAL_MACHINE\\A]\r\n"
                                 "\r\n"
                                 "[HKEY_LOCAL_MACHINE\\A\\B]\r\n"
                                 "\"s\"=\"x\\\\\\\"\"\r\n"
                                 "@=dword:8000002a\r\n"
                                 "\"nul\"=hex(1):61,00,62,00\r\n"
                                 "\"bin\"=hex:0f,0f,0f,0f,0f,0f,0f,0f,0f,0f,0f,0f,0f,0f,0f,0f,0f,"
                                 "0f,0f,0f,0f,0f,0f,0f,0f,\\\r\n"
                                 "  0f\r\n"
                                 "\"exp\"=hex(2):25,00\r\n"
                                 "\r\n";
    EXPECT_EQ(file.serialize(), expected);
}

// Covers a line break, data with no terminating NUL, two NULs, no bytes at all, and byte sequences
// outside the code page; each must come back with type 1 and identical bytes, and the file must
// not count as damaged.
TEST(RegFile, DataTheQuotedFormCannotHoldComesBackByteForByte)
{
    const std::vector<std::string> data = {
        "line\r\nbreak\0"s, "no terminator"s,      "two\0\0"s, ""s, "\xFF\xFE\0"s,
        "\x81\0"s,          "\xD6\xD0\x81\x5C\0"s,
    };
    RegFile file;
    for (size_t i = 0; i < data.size(); ++i)
        file.setValue("HKEY_CURRENT_USER\\K", std::to_string(i), 1, data[i]);

    const RegFile back = RegFile::parse(file.serialize());
    EXPECT_FALSE(back.damaged());
    for (size_t i = 0; i < data.size(); ++i) {
        // The key is looked up in lower case, so lookups ignore case.
        const auto *value = back.value("hkey_current_user\\k", std::to_string(i));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(value->type, 1u) << i;
        EXPECT_EQ(value->data, data[i]) << i;
    }
}

// hasKey matches whole path parts ignoring case: every parent of a section exists, a deeper key
// does not, and A\BC is not mistaken for A\B\C.
TEST(RegFile, KeysOnTheWayExistWithoutSections)
{
    const RegFile file = RegFile::parse("REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\A\\B\\C]\r\n");
    EXPECT_TRUE(file.hasKey("HKEY_LOCAL_MACHINE\\a\\b"));
    EXPECT_TRUE(file.hasKey("HKEY_LOCAL_MACHINE\\A\\B\\C"));
    EXPECT_FALSE(file.hasKey("HKEY_LOCAL_MACHINE\\A\\B\\C\\D"));
    EXPECT_FALSE(file.hasKey("HKEY_LOCAL_MACHINE\\A\\BC"));
}

} // namespace

/*
 * Checks that writing the machine Run value named DUD keeps a desktop autostart entry in the
 * private home in step. It covers how the program path is quoted and escaped for the Exec line,
 * the exact entry text when the value names an executable, a hidden entry for any other value,
 * that only DUD under the machine root counts (matched ignoring case), and that a write the
 * registry drops leaves the entry untouched.
 */
#include "core/registry/autostartentry.h"
#include "core/registry/registry.h"

#include "tests/support/privatehome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace velisto::registry;

namespace
{

const std::string RunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The path is wrapped in double quotes; a quote, dollar sign, backquote or backslash gets a
// backslash for Exec, then every backslash is doubled again for the file; % doubles, newline and
// tab become \n and \t, and shell characters pass through as quoting covers them. For /a"b the
// Exec form is "/a\"b", written in the file as "/a\\"b".
TEST(AutostartEntry, ExecArgumentIsQuotedThenEscaped)
{
    struct Case {
        std::string path;
        std::string argument;
    };
    const std::vector<Case> cases = {
        {"/opt/velisto/Brenvik", "\"/opt/velisto/Brenvik\""},
        {"/opt/my apps/Brenvik", "\"/opt/my apps/Brenvik\""},
        {"/a\"b", "\"/a\\\\\"b\""},
        {"/a$b", "\"/a\\\\$b\""},
        {"/a`b", "\"/a\\\\`b\""},
        // A backslash in the path: escaped once for Exec, then again for the entry file.
        {"/a\\b", "\"/a\\\\\\\\b\""},
        {"/100%/x", "\"/100%%/x\""},
        {"/a\nb\tc", "\"/a\\nb\\tc\""},
        {"/a;b|c&d'e", "\"/a;b|c&d'e\""},
        {"/壁纸/Brenvik", "\"/壁纸/Brenvik\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AutostartEntry::execArgument(c.path), c.argument) << c.path;
}

// SetUp creates the Run key, since writes to a missing key are dropped, and places an executable
// script in a folder whose name has a space.
class AutostartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRegistryKey(Root::LocalMachine, RunKey);
        program = folder() / "app dir" / "Brenvik";
        PrivateHome::write(QString::fromStdString(program.string()), "#!/bin/sh\n");
        std::filesystem::permissions(program, std::filesystem::perms(0755));
    }
    // Reads the autostart file as it stands after the latest write.
    std::string entry() const { return PrivateHome::read(home.autostartFile()).toStdString(); }
    std::filesystem::path folder() const { return home.configHome().toStdString(); }

    PrivateHome home;
    std::filesystem::path program;
};

TEST_F(AutostartTest, EntryStartsTheProgramTheValueNames)
{
    // A space needs no escape inside the quotes, so Exec holds the plain quoted path.
    SetMachineString(RunKey, "DUD", program.string());

    EXPECT_EQ(entry(), "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Velisto\n"
                       "Exec=\"" +
                           program.string() +
                           "\"\n"
                           "X-GNOME-Autostart-enabled=true\n");
}

// Each bad value first replaces a good one, so the test shows the entry being rewritten as hidden
// rather than merely not created.
TEST_F(AutostartTest, EntryIsHiddenWhenTheValueNamesNoProgram)
{
    const std::filesystem::path plain = folder() / "app dir" / "readme";
    PrivateHome::write(QString::fromStdString(plain.string()), "text");
    const std::vector<std::string> values = {
        (folder() / "app dir").string() + "/", // what "autostart off" writes
        plain.string(),                        // not executable
        (folder() / "app dir" / "Gone").string(),
        "Brenvik", // not an absolute path
        "",
    };
    for (const std::string &value : values) {
        SetMachineString(RunKey, "DUD", program.string());
        ASSERT_NE(entry().find("Exec="), std::string::npos);

        // Covers a folder with a trailing slash, a file without execute permission, a missing
        // file, a relative name and an empty string.
        SetMachineString(RunKey, "DUD", value);
        const std::string text = entry();
        EXPECT_NE(text.find("\nHidden=true\n"), std::string::npos) << value;
        EXPECT_EQ(text.find("Exec="), std::string::npos) << value;
        EXPECT_EQ(text.find("Autostart-enabled=true"), std::string::npos) << value;
    }
}

// A different value name on the machine root and DUD on the user root both leave no entry file;
// the lower-case key path and value name then still produce one.
TEST_F(AutostartTest, EntryFollowsTheRunValueOnlyAndAnySpellingOfIt)
{
    SetMachineString(RunKey, "Other", program.string());
    SetUserString(RunKey, "DUD", program.string());
    EXPECT_FALSE(std::filesystem::exists(home.autostartFile().toStdString()));

    SetMachineString("software\\microsoft\\windows\\currentversion\\run", "dud", program.string());
    EXPECT_NE(entry().find("Exec="), std::string::npos);
}

TEST_F(AutostartTest, EntryIsLeftAloneWhenTheValueIsNotWritten)
{
    SetMachineString(RunKey, "DUD", program.string());
    const std::string before = entry();

    // The Run key missing: SetMachineString changes nothing, the entry included.
    std::filesystem::remove(home.machineStore().toStdString());
    SetMachineString(RunKey, "DUD", "/elsewhere/");
    EXPECT_EQ(entry(), before);
}

} // namespace

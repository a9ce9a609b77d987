/*
 * Tests the lock-password dialog flow and the launcher, using a ScriptedPrompter that answers each
 * prompt from its queued inputs and records every prompt and message it shows. A LockStore gives
 * each test its own store whose raw bytes can be compared before and after. The password tests
 * check the exact order, text and title of what the user sees, that a finished change leaves a
 * hash that opens only the new entry, and that every stop or wrong entry leaves the store byte for
 * byte unchanged. The launcher tests build throwaway program folders holding small shell scripts,
 * or none, and check which file runs and what error is shown.
 */
#include "lock/lockcommands.h"
#include "lock/lockpassword.h"
#include "lockstore.h"
#include "tests/support/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <vector>

using velisto::lock::LockPassword;
using Kind = ScriptedPrompter::Shown::Kind;

namespace
{

// These texts are compared exactly with what the prompter shows, so any change in wording,
// punctuation or spacing makes the tests fail.
const QString FirstPrompt =
    QStringLiteral("您现在正在设置“电脑卫士”密码,请输入密码.注意大小写,注意空格.");
const QString OldPrompt =
    QStringLiteral("您现在正在设置“电脑卫士”密码,请输入旧密码密码.注意大小写,注意空格.");
const QString NewPrompt = QStringLiteral("请输入新密码.注意大小写,注意空格.");
const QString WrongPassword = QStringLiteral("密码错！");
const QString NewTitle = QStringLiteral("输入密码");

// One prompt or message the user saw, by its text and title.
struct Seen {
    Kind kind;
    QString text;
    QString title;
};

// Copies only kind, text and title, so expectSeen ignores icons and default texts; tests that care
// about those check them separately.
std::vector<Seen> seen(const ScriptedPrompter &prompter)
{
    std::vector<Seen> out;
    for (const auto &s : prompter.shown)
        out.push_back({s.kind, s.text, s.title});
    return out;
}

// The size check comes first and stops the test, so the loop never indexes past either list. Each
// mismatch is tagged with its index, and texts are compared as std::string so failures print
// readable text.
void expectSeen(const ScriptedPrompter &prompter, const std::vector<Seen> &expected)
{
    const std::vector<Seen> actual = seen(prompter);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].kind, expected[i].kind) << i;
        EXPECT_EQ(actual[i].text.toStdString(), expected[i].text.toStdString()) << i;
        EXPECT_EQ(actual[i].title.toStdString(), expected[i].title.toStdString()) << i;
    }
}

// Only the start of the success text is pinned, so the rest of that message can change without
// breaking any test that uses this check.
bool isSuccess(const ScriptedPrompter::Shown &s)
{
    return s.kind == Kind::Message && s.title == QStringLiteral("成功") &&
           s.icon == Prompter::Icon::Information &&
           s.text.startsWith(QStringLiteral("现在已经成功输入密码"));
}

// On a store with no password there is one secret prompt with no default text, then success, and
// nothing else.
TEST(SetLockPassword, FirstUseAsksOnceAndStoresAHash)
{
    LockStore store;
    ScriptedPrompter prompter;
    prompter.inputs = {QStringLiteral("Neu 1")};
    velisto::lock::SetLockPassword(prompter);

    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[0].kind, Kind::Secret);
    EXPECT_EQ(prompter.shown[0].text, FirstPrompt);
    EXPECT_EQ(prompter.shown[0].title, NewTitle);
    EXPECT_EQ(prompter.shown[0].defaultText, QString());
    EXPECT_TRUE(isSuccess(prompter.shown[1]));

    // The typed text must not appear in the raw store bytes. The loaded password must match it
    // exactly: a change of case or an empty entry does not match.
    EXPECT_FALSE(store.hiveBytes().contains("Neu 1"));
    const LockPassword stored = LockPassword::load();
    EXPECT_TRUE(stored.matches(QStringLiteral("Neu 1")));
    EXPECT_FALSE(stored.matches(QStringLiteral("neu 1")));
    EXPECT_FALSE(stored.matches(QString()));
}

// A password already set in one of its stored forms, the old entry that opens it, and one
// that does not.
struct ChangeCase {
    const char *name;
    QByteArray valueLine; // empty: set through the setup itself
    QString old;
    QString wrongOld;
    friend void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }
};

// prepare() sets the old password either through LockPassword::store, when valueLine is empty, or
// by writing the raw value line into the store.
class ChangePassword : public testing::TestWithParam<ChangeCase>
{
protected:
    void prepare(LockStore &store) const
    {
        if (GetParam().valueLine.isEmpty())
            ASSERT_TRUE(LockPassword::store(GetParam().old));
        else
            store.writeWord(GetParam().valueLine);
    }
};

TEST_P(ChangePassword, RightOldPasswordReplacesIt)
{
    LockStore store;
    prepare(store);
    ScriptedPrompter prompter;
    // Two queued answers: the old password, then the new one.
    prompter.inputs = {GetParam().old, QStringLiteral("新的 pass")};
    velisto::lock::SetLockPassword(prompter);

    ASSERT_EQ(prompter.shown.size(), 3);
    // The third entry takes its text from what was actually shown, so here only its kind and title
    // are pinned; isSuccess checks the text's start.
    expectSeen(prompter, {{Kind::Secret, OldPrompt, Prompter::defaultTitle()},
                          {Kind::Secret, NewPrompt, NewTitle},
                          {Kind::Message, prompter.shown[2].text, QStringLiteral("成功")}});
    EXPECT_TRUE(isSuccess(prompter.shown[2]));
    const LockPassword stored = LockPassword::load();
    EXPECT_TRUE(stored.matches(QStringLiteral("新的 pass")));
    // After the change the old entry no longer opens the lock.
    EXPECT_FALSE(stored.matches(GetParam().old));
}

// Only one answer is queued: a wrong old password must end the flow with a critical "Sorry"
// message, without asking for a new one.
TEST_P(ChangePassword, WrongOldPasswordChangesNothing)
{
    LockStore store;
    prepare(store);
    const QByteArray before = store.hiveBytes();
    ScriptedPrompter prompter;
    prompter.inputs = {GetParam().wrongOld};
    velisto::lock::SetLockPassword(prompter);

    expectSeen(prompter, {{Kind::Secret, OldPrompt, Prompter::defaultTitle()},
                          {Kind::Message, WrongPassword, QStringLiteral("Sorry")}});
    EXPECT_EQ(prompter.shown[1].icon, Prompter::Icon::Critical);
    EXPECT_EQ(store.hiveBytes(), before);
}

// Each case pairs a stored form with the entry that opens it and a near miss that must not. In the
// Error and HashedDefaultText cases the near miss is an empty entry.
INSTANTIATE_TEST_SUITE_P(
    Lock, ChangePassword,
    testing::Values(ChangeCase{"Hashed", {}, QStringLiteral("Alt 1"), QStringLiteral("alt 1")},
                    ChangeCase{"PlainLegacy", R"("word"="Alt 1")", QStringLiteral("Alt 1"),
                               QStringLiteral("Alt1")},
                    ChangeCase{"Dword", R"("word"=dword:00003039)", QStringLiteral("12345"),
                               QStringLiteral("00003039")},
                    ChangeCase{"NulInside", R"("word"=hex(1):61,62,00,63,64,00)",
                               QStringLiteral("ab"), QStringLiteral("abcd")},
                    // "Error" is a password like any other: it has to be typed to be replaced.
                    ChangeCase{"Error", R"("word"="Error")", QStringLiteral("Error"), QString()},
                    // A typed "Vrex" was stored as a hash, so it really is a password.
                    ChangeCase{"HashedDefaultText", {}, QStringLiteral("Vrex"), QString()}),
    [](const testing::TestParamInfo<ChangeCase> &info) { return std::string(info.param.name); });

// Every way out before the new password is written: cancel (nothing) or an empty entry at
// each prompt. The store stays byte for byte as it was.
struct StopCase {
    // A std::nullopt in inputs stands for a cancelled box, and an empty QString for an empty
    // entry.
    const char *name;
    QByteArray valueLine; // empty: no store at all
    std::vector<std::optional<QString>> inputs;
    std::vector<Seen> expected;
    friend void PrintTo(const StopCase &c, std::ostream *os) { *os << c.name; }
};

class StopBeforeWriting : public testing::TestWithParam<StopCase>
{
};

// All queued inputs must be used up, so the flow stopped at exactly the expected prompt rather
// than earlier.
TEST_P(StopBeforeWriting, StoreStaysAsItWas)
{
    LockStore store;
    // An empty valueLine writes nothing, so before holds the bytes of a store that was never
    // written.
    if (!GetParam().valueLine.isEmpty())
        store.writeWord(GetParam().valueLine);
    const QByteArray before = store.hiveBytes();
    ScriptedPrompter prompter;
    for (const auto &input : GetParam().inputs)
        prompter.inputs.push_back(input);
    velisto::lock::SetLockPassword(prompter);

    expectSeen(prompter, GetParam().expected);
    EXPECT_TRUE(prompter.inputs.empty());
    EXPECT_EQ(store.hiveBytes(), before);
}

// The NewPrompt cases answer the old prompt with this stored "Alt" so they reach the new-password
// box.
const QByteArray OldSet = R"("word"="Alt")";

INSTANTIATE_TEST_SUITE_P(
    Lock, StopBeforeWriting,
    testing::Values(
        StopCase{
            "FirstPromptCancelled", {}, {std::nullopt}, {{Kind::Secret, FirstPrompt, NewTitle}}},
        StopCase{"FirstPromptEmpty", {}, {QString()}, {{Kind::Secret, FirstPrompt, NewTitle}}},
        StopCase{"FirstPromptCancelledOverDefaultText",
                 R"("word"="Vrex")",
                 {std::nullopt},
                 {{Kind::Secret, FirstPrompt, NewTitle}}},
        // A cancelled old-password box reads as an empty entry, which is not the password.
        StopCase{"OldPromptCancelled",
                 OldSet,
                 {std::nullopt},
                 {{Kind::Secret, OldPrompt, Prompter::defaultTitle()},
                  {Kind::Message, WrongPassword, QStringLiteral("Sorry")}}},
        StopCase{"NewPromptCancelled",
                 OldSet,
                 {QStringLiteral("Alt"), std::nullopt},
                 {{Kind::Secret, OldPrompt, Prompter::defaultTitle()},
                  {Kind::Secret, NewPrompt, NewTitle}}},
        StopCase{"NewPromptEmpty",
                 OldSet,
                 {QStringLiteral("Alt"), QString()},
                 {{Kind::Secret, OldPrompt, Prompter::defaultTitle()},
                  {Kind::Secret, NewPrompt, NewTitle}}}),
    [](const testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

TEST(StartLock, StartsKelrunByItsFullPath)
{
    QTemporaryDir appDir;
    const QString marker = appDir.filePath(QStringLiteral("started"));
    {
        QSaveFile script(appDir.filePath(QStringLiteral("Kelrun")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes started.tmp and then renames it, so started appears only with its full
        // content and the polling loop below never reads a partial path.
        script.write("#!/bin/sh\nprintf '%s' \"$0\" > \"$(dirname \"$0\")/started.tmp\"\n"
                     "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n");
        ASSERT_TRUE(script.commit());
        ASSERT_TRUE(QFile::setPermissions(appDir.filePath(QStringLiteral("Kelrun")),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // A decoy on the search path must not be the one that runs.
    QTemporaryDir decoy;
    QFile::copy(appDir.filePath(QStringLiteral("Kelrun")),
                decoy.filePath(QStringLiteral("Kelrun")));
    const QByteArray savedPath = qgetenv("PATH");
    // The decoy folder is put first on PATH, so a launch by bare name would run the decoy. Its
    // copy writes its marker next to itself, which the last check looks for.
    qputenv("PATH", decoy.path().toLocal8Bit() + ":" + savedPath);

    ScriptedPrompter prompter;
    // The folder is passed here with a trailing slash and in StartLockFails without one; both
    // expect the same single-slash absolute path. PATH is restored right after the call.
    velisto::lock::StartLock(prompter, appDir.path() + QLatin1Char('/'));
    qputenv("PATH", savedPath);
    EXPECT_TRUE(prompter.shown.isEmpty());

    // Polls for up to 300 × 100 ms = 30 s, since the script may still be running after StartLock
    // returns.
    for (int i = 0; i < 300 && !QFile::exists(marker); ++i)
        QThread::msleep(100);
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(started.readAll()),
              QDir(appDir.path()).absoluteFilePath(QStringLiteral("Kelrun")));
    EXPECT_FALSE(QFile::exists(decoy.filePath(QStringLiteral("started"))));
}

// A broken launch setup and the message prefix expected for it; the program's absolute path
// follows the prefix.
struct FailCase {
    const char *name;
    QByteArray content; // empty: no file at all
    QString message;
    friend void PrintTo(const FailCase &c, std::ostream *os) { *os << c.name; }
};

class StartLockFails : public testing::TestWithParam<FailCase>
{
};

TEST_P(StartLockFails, SaysSoWithThePath)
{
    QTemporaryDir appDir;
    const QString program = QDir(appDir.path()).absoluteFilePath(QStringLiteral("Kelrun"));
    if (!GetParam().content.isEmpty()) {
        QSaveFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
        ASSERT_TRUE(file.commit());
        // The file is left without the execute bit, so the NotExecutable case fails when starting
        // it, not when finding it.
        ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner));
    }
    ScriptedPrompter prompter;
    velisto::lock::StartLock(prompter, appDir.path());
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, Kind::Message);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Critical);
    // The single message shown is the case's prefix followed by the program's absolute path.
    EXPECT_EQ(prompter.shown[0].text, GetParam().message + program);
}

INSTANTIATE_TEST_SUITE_P(
    Lock, StartLockFails,
    testing::Values(FailCase{"Missing", {}, QStringLiteral("找不到“电脑卫士”程序：\n")},
                    FailCase{"NotExecutable", "#!/bin/sh\n",
                             QStringLiteral("无法启动“电脑卫士”程序：\n")}),
    [](const testing::TestParamInfo<FailCase> &info) { return std::string(info.param.name); });

} // namespace

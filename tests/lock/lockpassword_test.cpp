/*
 * Checks how the lock's password is read back and stored, against a private machine registry store
 * built by LockStore for each test. StoredForms writes each raw shape a "word" value can take,
 * calls LockPassword::load() and tries entries that must unlock and entries that must not.
 * StoredHashes and the LockPasswordHash tests go the other way: LockPassword::store() writes the
 * value, the raw file is searched for the plain text, and the loaded password is checked against
 * the typed text, near misses and the stored text itself. Each test makes its LockStore before
 * anything reads or writes the registry.
 */
#include "core/codepage/codepage.h"
#include "core/registry/registry.h"
#include "lock/lockpassword.h"
#include "lockstore.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using velisto::lock::LockPassword;

namespace
{

QString storedWord()
{
    return QString::fromStdString(
        velisto::registry::GetMachineString("SOFTWARE\\Ostermark\\Velisto", "word", "<none>"));
}

// One stored form of the password: how to write it, and which typed entries must and must not
// unlock.
struct StoredCase {
    const char *name;
    // Runs on the fresh store before LockPassword::load(), so it decides what load sees.
    std::function<void(LockStore &)> prepare;
    QStringList unlocks;
    QStringList refused;
    friend void PrintTo(const StoredCase &c, std::ostream *os) { *os << c.name; }
};

class StoredForms : public testing::TestWithParam<StoredCase>
{
};

// Every entry in unlocks must match and every entry in refused must not; the entry is printed on
// failure.
TEST_P(StoredForms, OnlyTheExpectedEntriesUnlock)
{
    LockStore store;
    GetParam().prepare(store);
    const LockPassword password = LockPassword::load();
    for (const QString &entry : GetParam().unlocks)
        EXPECT_TRUE(password.matches(entry)) << entry.toStdString();
    for (const QString &entry : GetParam().refused)
        EXPECT_FALSE(password.matches(entry)) << entry.toStdString();
}

// With no password in effect only the empty entry unlocks, so the default text, a single letter
// and a single blank are all refused.
const QStringList NoPasswordRefuses{QStringLiteral("Vrex"), QStringLiteral("x"),
                                    QStringLiteral(" ")};

// A missing store, a key with no value, an empty value, the default text "Vrex" and a store that
// cannot be read all act as no password, while any other plain text is compared exactly, with case
// and blanks kept.
INSTANTIATE_TEST_SUITE_P(
    Lock, StoredForms,
    testing::Values(
        StoredCase{"NoStore", [](LockStore &) {}, {QString()}, NoPasswordRefuses},
        StoredCase{"KeyWithoutValue",
                   [](LockStore &s) { s.writeEmptyKey(); },
                   {QString()},
                   NoPasswordRefuses},
        StoredCase{"EmptyValue",
                   [](LockStore &s) { s.writeWord(R"("word"="")"); },
                   {QString()},
                   NoPasswordRefuses},
        StoredCase{"DefaultText",
                   [](LockStore &s) { s.writeWord(R"("word"="Vrex")"); },
                   {QString()},
                   NoPasswordRefuses},
        StoredCase{"UnreadableStore",
                   [](LockStore &s) { s.makeUnreadable(); },
                   {QString()},
                   NoPasswordRefuses},
        StoredCase{"PlainLegacyText",
                   [](LockStore &s) { s.writeWord(R"("word"="Abc 1")"); },
                   {QStringLiteral("Abc 1")},
                   {QStringLiteral("abc 1"), QStringLiteral("Abc1"), QStringLiteral("Abc 1 "),
                    QString(), QStringLiteral("Vrex")}},
        StoredCase{"ErrorIsAPassword",
                   [](LockStore &s) { s.writeWord(R"("word"="Error")"); },
                   {QStringLiteral("Error")},
                   {QString(), QStringLiteral("error")}},
        StoredCase{"Dword",
                   [](LockStore &s) { s.writeWord(R"("word"=dword:00003039)"); },
                   {QStringLiteral("12345")},
                   {QStringLiteral("00003039"), QStringLiteral("3039"), QString()}},
        StoredCase{"NulInside",
                   [](LockStore &s) { s.writeWord(R"("word"=hex(1):61,62,00,63,64,00)"); },
                   {QStringLiteral("ab")},
                   {QStringLiteral("abcd"), QString(), QString::fromUtf8("ab\0cd", 5)}},
        StoredCase{"ChineseInCodePage",
                   [](LockStore &s) {
                       // The value's bytes go through codepage::fromUtf8, so load() must turn the
                       // code-page bytes back into the same text.
                       s.writeWord(
                           QByteArray("\"word\"=\"") +
                           QByteArray::fromStdString(velisto::codepage::fromUtf8("电脑 卫士")) +
                           "\"");
                   },
                   {QStringLiteral("电脑 卫士")},
                   {QStringLiteral("电脑卫士"), QStringLiteral("电脑")}},
        StoredCase{"DamagedHash",
                   [](LockStore &s) {
                       // A value that looks like an argon2id hash but cannot be checked unlocks
                       // nothing, not even the empty entry or its own text.
                       s.writeWord(R"("word"="$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$broken")");
                   },
                   {},
                   {QString(), QStringLiteral("Vrex"), QStringLiteral("broken"),
                    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$broken")}}),
    [](const testing::TestParamInfo<StoredCase> &info) { return std::string(info.param.name); });

// One password to hash and store, plus near misses that must not unlock it.
struct HashCase {
    const char *name;
    QString password;
    QStringList refused;
    friend void PrintTo(const HashCase &c, std::ostream *os) { *os << c.name; }
};

class StoredHashes : public testing::TestWithParam<HashCase>
{
};

// Stores the password, checks what reached the file, then loads it and tries the typed text, an
// empty entry, the stored text and the near misses.
TEST_P(StoredHashes, UnlockOnlyWithTheTypedText)
{
    LockStore store;
    const QString password = GetParam().password;
    // Stops the test if the store fails, since every later check reads what it wrote.
    ASSERT_TRUE(LockPassword::store(password));

    const QString stored = storedWord();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$"))) << stored.toStdString();
    // Neither the UTF-8 nor the code-page bytes of the plain text may appear anywhere in the store
    // file.
    EXPECT_FALSE(store.hiveBytes().contains(password.toUtf8()));
    EXPECT_FALSE(store.hiveBytes().contains(
        QByteArray::fromStdString(velisto::codepage::fromUtf8(password.toStdString()))));

    const LockPassword loaded = LockPassword::load();
    EXPECT_TRUE(loaded.isSet());
    EXPECT_TRUE(loaded.matches(password));
    EXPECT_FALSE(loaded.matches(QString()));
    // Typing the stored hash itself must not unlock.
    EXPECT_FALSE(loaded.matches(stored));
    for (const QString &entry : GetParam().refused)
        EXPECT_FALSE(loaded.matches(entry)) << entry.toStdString();
}

// Builds 2000 characters that alternate a letter and 锁: i = 0 gives 'a', i = 1 gives 锁, i = 2
// gives 'c'; even i only reaches even letters, a, c, ... y.
QString longPassword()
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += (i % 2) ? QStringLiteral("锁") : QString(QChar(u'a' + i % 26));
    return text;
}

// "Vrex" and "Error" are real passwords once hashed, and blanks, quotes, backslashes and Chinese
// must survive storing; VeryLong's near miss drops its last 锁.
INSTANTIATE_TEST_SUITE_P(
    Lock, StoredHashes,
    testing::Values(
        // A typed "Vrex" is a real password once it is hashed.
        HashCase{"DefaultTextTyped", QStringLiteral("Vrex"), {QStringLiteral("vrex")}},
        HashCase{"Error", QStringLiteral("Error"), {QStringLiteral("error")}},
        HashCase{"Blanks",
                 QStringLiteral(" Abc 1 "),
                 {QStringLiteral("Abc 1"), QStringLiteral(" abc 1 ")}},
        HashCase{"QuoteAndBackslash", QStringLiteral("a\"b\\c"), {QStringLiteral("a\"b\\\\c")}},
        HashCase{"Chinese", QStringLiteral("电脑 卫士"), {QStringLiteral("电脑卫士")}},
        HashCase{"VeryLong", longPassword(), {longPassword().chopped(1)}}),
    [](const testing::TestParamInfo<HashCase> &info) { return std::string(info.param.name); });

// Two stores of one password must give two different stored strings, and the later one must still
// match.
TEST(LockPasswordHash, SamePasswordGetsAFreshSalt)
{
    LockStore store;
    ASSERT_TRUE(LockPassword::store(QStringLiteral("same")));
    const QString first = storedWord();
    ASSERT_TRUE(LockPassword::store(QStringLiteral("same")));
    EXPECT_NE(first, storedWord());
    EXPECT_TRUE(LockPassword::load().matches(QStringLiteral("same")));
}

TEST(LockPasswordHash, CutHashUnlocksNothing)
{
    LockStore store;
    ASSERT_TRUE(LockPassword::store(QStringLiteral("secret")));
    // Drops the last four characters, so the hash part no longer checks out.
    const QString cut = storedWord().chopped(4);
    // Writes the shortened text back as a quoted string, replacing what store() wrote.
    store.writeWord("\"word\"=\"" + cut.toLatin1() + "\"");
    const LockPassword loaded = LockPassword::load();
    EXPECT_TRUE(loaded.isSet());
    EXPECT_FALSE(loaded.matches(QStringLiteral("secret")));
    EXPECT_FALSE(loaded.matches(cut));
    EXPECT_FALSE(loaded.matches(QString()));
}

} // namespace

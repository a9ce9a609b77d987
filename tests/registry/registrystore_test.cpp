/*
 * Exercises the machine registry store through its public calls against a store file that the
 * per-test PrivateHome locates. The tests cover damaged and oversized files, size limits, and
 * stores that cannot be read, placed or written. They also cover concurrent writers in separate
 * processes, removal of temporary files left by killed writers, and file modes. The fixture
 * helpers find the store, its ".damaged" side copy and the folder listing, and read or write raw
 * bytes. Tests that need more than one process fork children and pass single bytes through pipes
 * to fix the order of their steps.
 */
#include "core/registry/registry.h"
#include "core/registry/registrystore.h"

#include "tests/support/privatehome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace velisto::registry;
using namespace std::string_literals;

namespace
{

// Registry path that every test reads and writes under, always with Root::LocalMachine.
const std::string OwnKey = "SOFTWARE\\Ostermark\\Velisto";
// Section header for OwnKey as hand-built store contents spell it, with a CRLF ending; tests
// prepend it so that the values after it belong to OwnKey.
const std::string Section = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostermark\\Velisto]\r\n";

class RegistryStoreTest : public ::testing::Test
{
protected:
    // Converts the Qt path from the PrivateHome into a filesystem path.
    std::filesystem::path store() const { return home.machineStore().toStdString(); }
    // Where a damaged store's bytes are expected to end up: the store path with ".damaged"
    // appended.
    std::filesystem::path damaged() const { return store().string() + ".damaged"; }
    // Lists every entry beside the store so that tests can assert no stray temporary files remain.
    std::set<std::string> folderNames() const
    {
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(store().parent_path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    static std::string read(const std::filesystem::path &file)
    {
        return PrivateHome::read(QString::fromStdString(file.string())).toStdString();
    }
    static void write(const std::filesystem::path &file, const std::string &bytes)
    {
        PrivateHome::write(QString::fromStdString(file.string()), QByteArray::fromStdString(bytes));
    }

    PrivateHome home;
};

// Runs body in a child process and gives back its exit code.
template <typename Body> int inChild(Body body)
{
    // The child runs body and leaves through _exit, which skips the parent's atexit handlers and
    // the gtest teardown it inherited.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Gives -1 when the child did not exit normally, for example when a signal killed it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RegistryStoreTest, DamagedFileIsKeptAsideAndItsReadableValuesSurvive)
{
    struct Case {
        const char *what;
        std::string bytes;
    };
    // Every case holds a readable "good" value. The huge line is 2 << 20 = 2,097,152 bytes of 'z'.
    // The last case has no REGEDIT4 header and ends its line with a bare LF.
    const std::vector<Case> cases = {
        {"garbage", "REGEDIT4\r\n" + Section + "@@@ garbage @@@\r\n\"good\"=\"1\"\r\n"},
        {"truncated", "REGEDIT4\r\n" + Section + "\"good\"=\"1\"\r\n\"cut\"=hex:01,0"},
        {"huge line",
         "REGEDIT4\r\n" + Section + std::string(2 << 20, 'z') + "\r\n\"good\"=\"1\"\r\n"},
        {"binary", "REGEDIT4\r\n" + Section + "\"good\"=\"1\"\r\n\x01\x02\0\xFF\xFE\x80\r\n"s},
        {"hand-written without header", Section + "\"good\"=\"1\"\n"},
    };
    // Removes the side copy from the previous case so that the check against damaged() sees only
    // this case's bytes.
    for (const Case &c : cases) {
        std::filesystem::remove(damaged());
        write(store(), c.bytes);
        // Reading alone must already salvage the value written before the damage.
        ASSERT_EQ(GetMachineString(OwnKey, "good", "?"), "1") << c.what;

        // After this write, the side copy must hold the original bytes exactly, and the rewritten
        // store must keep both the salvaged value and the new one and read back as undamaged.
        SetMachineString(OwnKey, "word", "new");

        EXPECT_EQ(GetMachineString(OwnKey, "good", "?"), "1") << c.what;
        EXPECT_EQ(GetMachineString(OwnKey, "word", "?"), "new") << c.what;
        EXPECT_EQ(read(damaged()), c.bytes) << c.what;
        EXPECT_FALSE(RegistryStore(Root::LocalMachine).read().damaged()) << c.what;
    }
}

// A store that only the code itself wrote stays undamaged through two rewrites, so no side copy
// appears.
TEST_F(RegistryStoreTest, CleanFileIsNotKeptAside)
{
    CreateRegistryKey(Root::LocalMachine, OwnKey);
    SetMachineString(OwnKey, "word", "one");
    SetMachineString(OwnKey, "word", "two");
    EXPECT_FALSE(std::filesystem::exists(damaged()));
    // That is 12 bytes: "REGEDIT4" (8) plus two CRLF pairs (4), so the written file begins with a
    // blank line after the header.
    EXPECT_EQ(read(store()).substr(0, 12), "REGEDIT4\r\n\r\n");
}

TEST_F(RegistryStoreTest, OversizedFileReadsAsEmptyAndIsKeptWhole)
{
    // MaxFileBytes of filler alone reaches the limit, so the header and the value push the file
    // past it.
    const std::string bytes = "REGEDIT4\r\n" + Section + "\"word\"=\"old\"\r\n" +
                              std::string(RegFile::MaxFileBytes, ';') + "\r\n";
    write(store(), bytes);
    // The whole oversized file is ignored, so even the value written before the filler reads as
    // absent and the fallback is returned.
    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "Vrex");

    CreateRegistryKey(Root::LocalMachine, OwnKey);
    // This write replaces the store, and the oversized file is expected as the side copy with its
    // full size.
    SetMachineString(OwnKey, "word", "new");

    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "new");
    EXPECT_EQ(std::filesystem::file_size(damaged()), bytes.size());
}

TEST_F(RegistryStoreTest, StoreThatWouldOutgrowItsLimitRefusesTheValue)
{
    // Fifteen values of almost 1 MiB each: one more would take the file past 16 MiB.
    const std::string big(RegFile::MaxValueBytes - 1, 'x');
    std::string bytes = "REGEDIT4\r\n\r\n" + Section;
    for (int i = 0; i < 15; ++i)
        bytes += "\"v" + std::to_string(i) + "\"=\"" + big + "\"\r\n";
    write(store(), bytes);
    Key key = Key::open(Root::LocalMachine, OwnKey);

    // One more near-limit value would take the file past its limit, so it is refused as
    // StatusNoSystemResources.
    EXPECT_EQ(WriteRegistryValue(key, "v15", RegSz, big), StatusNoSystemResources);
    // A value of exactly MaxValueBytes characters is refused as an invalid parameter, before any
    // file limit applies.
    EXPECT_EQ(WriteRegistryValue(key, "over", RegSz, std::string(RegFile::MaxValueBytes, 'x')),
              StatusInvalidParameter);
    // Neither refusal changed a byte of the file.
    EXPECT_EQ(read(store()), bytes);
    // A one-byte value still fits, and the existing near-limit values still read back whole.
    EXPECT_EQ(WriteRegistryValue(key, "small", RegSz, "1"s), 0);
    EXPECT_EQ(GetMachineString(OwnKey, "v14", "?"), big);
}

TEST_F(RegistryStoreTest, StoreThatCannotBeReadIsNotReplaced)
{
    // A folder where the file should be: nothing reads it, and nothing may overwrite it.
    std::filesystem::create_directories(store());
    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "Vrex");
    // Creating the key must fail rather than replace the folder with a fresh file.
    EXPECT_FALSE(Key::create(Root::LocalMachine, OwnKey).isOpen());
    EXPECT_TRUE(std::filesystem::is_directory(store()));
}

TEST_F(RegistryStoreTest, ReadOnlyStoreRefusesWritesAndKeepsItsFile)
{
    CreateRegistryKey(Root::LocalMachine, OwnKey);
    SetMachineString(OwnKey, "word", "kept");
    const std::string before = read(store());

    // The other user may look but not write; root ignores modes, so the child gives up root.
    const auto registryFolder = store().parent_path();
    const std::filesystem::path root = home.path().toStdString();
    // Folders up to the registry folder open to 0755 so that a lowered child can reach the store.
    for (const auto &folder : {root, root / "config", registryFolder.parent_path()})
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    // With the registry folder at 0555 and the store at 0644, other users can read the store but
    // cannot create, rename or rewrite anything there.
    std::filesystem::permissions(registryFolder, std::filesystem::perms(0555));
    std::filesystem::permissions(store(), std::filesystem::perms(0644));

    // Exit codes 100 and 101 mark setup failures, so they are told apart from the status that the
    // final write returns.
    const int childStatus = inChild([] {
        // The group is dropped before the user, because once setuid leaves root the process can no
        // longer change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 100;
        Key key = Key::open(Root::LocalMachine, OwnKey);
        if (!key.isOpen())
            return 101;
        // These calls return no status, but they are still tried so that the file and folder
        // checks below cover them too.
        SetMachineString(OwnKey, "word", "changed");
        CreateRegistryKey(Root::LocalMachine, OwnKey + "\\New");
        return WriteRegistryValue(key, "word", RegSz, "changed"s);
    });

    EXPECT_EQ(childStatus, StatusAccessDenied);
    EXPECT_EQ(read(store()), before);
    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "kept");
    // Only the store and its lock file remain, so the refused writes left no temporary files
    // behind.
    EXPECT_EQ(folderNames(),
              (std::set<std::string>{"HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock"}));
}

TEST_F(RegistryStoreTest, StoreWithoutAPlaceToLiveRefusesWrites)
{
    // The config folder is a file, so no store folder can be made in it.
    const std::filesystem::path blocker = home.configHome().toStdString() + "/blocker";
    // Pointing XDG_CONFIG_HOME at a plain file means no folder below it can ever be made.
    write(blocker, "x");
    ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);

    EXPECT_FALSE(Key::create(Root::LocalMachine, OwnKey).isOpen());
    EXPECT_EQ(GetMachineString(OwnKey, "word", "Vrex"), "Vrex");
}

TEST_F(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNothing)
{
    CreateRegistryKey(Root::LocalMachine, OwnKey);
    constexpr int Count = 40;
    // The pipe acts as a start signal: the child blocks on one byte that the parent writes just
    // before its own loop, so the two loops overlap.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);

    // Writes Count distinct values under a per-process prefix and returns how many writes gave a
    // nonzero status.
    auto writeAll = [](const std::string &who) {
        Key key = Key::open(Root::LocalMachine, OwnKey);
        int failures = 0;
        for (int i = 0; i < Count; ++i)
            failures += WriteRegistryValue(key, who + std::to_string(i), RegSz, "v" + who) != 0;
        return failures;
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
        char byte = 0;
        // Starts together with the parent: both wait for the same signal.
        ::close(go[1]);
        // Exits with 100 if the start byte never arrives, for example because the pipe closed.
        const bool started = ::read(go[0], &byte, 1) == 1;
        ::_exit(started ? writeAll("child") : 100);
    }
    ::close(go[0]);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    const int parentFailures = writeAll("parent");
    int status = 0;
    ::waitpid(pid, &status, 0);

    EXPECT_EQ(parentFailures, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // All 2 × 40 = 80 values must read back, so neither process's rewrite of the file dropped the
    // other's values.
    for (const std::string who : {"child", "parent"})
        for (int i = 0; i < Count; ++i)
            EXPECT_EQ(GetMachineString(OwnKey, who + std::to_string(i), "lost"), "v" + who)
                << who << i;
    // Every temporary file was renamed into place.
    EXPECT_EQ(folderNames(),
              (std::set<std::string>{"HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock"}));
}

TEST_F(RegistryStoreTest, TempFilesOfKilledWritersAreRemovedOnlyOnceTheirWriterIsGone)
{
    CreateRegistryKey(Root::LocalMachine, OwnKey);
    const std::filesystem::path folder = store().parent_path();
    // What a writer killed between its temporary file and the rename leaves, and names that
    // only look alike.
    const std::vector<std::string> orphans = {".HKEY_LOCAL_MACHINE.reg.a1B2c3",
                                              ".HKEY_LOCAL_MACHINE.reg.ZZZZZZ"};
    // These are near misses: another root, a five- or seven-character suffix, a dash in the
    // suffix, a different prefix, and an unrelated file. All of them must survive, while the
    // orphans carry six letters and digits.
    const std::vector<std::string> others = {
        ".HKEY_CURRENT_USER.reg.a1B2c3",      ".HKEY_LOCAL_MACHINE.reg.a1B2c",
        ".HKEY_LOCAL_MACHINE.reg.a1B2c3d",    ".HKEY_LOCAL_MACHINE.reg.a1-2c3",
        "HKEY_LOCAL_MACHINE.reg.damaged.tmp", "notes.txt"};
    for (const std::string &name : orphans)
        write(folder / name, "REGEDIT4\r\n");
    for (const std::string &name : others)
        write(folder / name, "keep");
    // Its suffix has six letters and digits like the orphans, but it is a folder, and it must
    // survive.
    std::filesystem::create_directory(folder / ".HKEY_LOCAL_MACHINE.reg.dir123");

    // A living writer: it holds the lock and its temporary file, until told to die at once.
    int hold[2], held[2];
    ASSERT_EQ(::pipe(hold), 0);
    ASSERT_EQ(::pipe(held), 0);
    const std::string live = ".HKEY_LOCAL_MACHINE.reg.Live42";
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(hold[1]);
        ::close(held[0]);
        const std::string lockName = store().string() + ".lock";
        // The child takes the same exclusive flock on the lock file beside the store, so the
        // store's own writers must wait for it.
        const int lock = ::open(lockName.c_str(), O_RDWR | O_CREAT, 0600);
        if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
            ::_exit(1);
        const int temp = ::open((folder / live).c_str(), O_WRONLY | O_CREAT, 0600);
        char byte = 0;
        // The child reports that it holds the lock and its temporary file, then blocks until the
        // parent's byte arrives. It then kills itself with SIGKILL, so it cleans nothing up and
        // the kernel drops its flock.
        if (temp < 0 || ::write(held[1], "h", 1) != 1)
            ::_exit(1);
        (void)::read(hold[0], &byte, 1);
        ::kill(::getpid(), SIGKILL);
    }
    ::close(hold[0]);
    ::close(held[1]);
    char byte = 0;
    // Waits until the writer holds the lock before the other write starts.
    ASSERT_EQ(::read(held[0], &byte, 1), 1);

    std::atomic<int> status{-1}; // 0 once the other write is done
    std::thread other([&] {
        SetMachineString(OwnKey, "after", "1");
        status = 0;
    });
    // After 300 ms the other write must still be blocked on the lock, and cleanup must not have
    // touched the living writer's file.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(status.load(), -1) << "the other write waits for the living writer";
    EXPECT_TRUE(std::filesystem::exists(folder / live)) << "a living writer's file stays";

    // Lets the writer die; its flock goes with it, and the blocked write can proceed.
    ASSERT_EQ(::write(hold[1], "k", 1), 1);
    other.join();
    int exit = 0;
    ::waitpid(writer, &exit, 0);
    EXPECT_TRUE(WIFSIGNALED(exit));
    EXPECT_EQ(status.load(), 0);
    EXPECT_EQ(GetMachineString(OwnKey, "after", "lost"), "1");

    // Both orphans and Live42 must be gone, while the store, the lock, the folder and every
    // near-miss name stay.
    std::set<std::string> expected = {"HKEY_LOCAL_MACHINE.reg", "HKEY_LOCAL_MACHINE.reg.lock",
                                      ".HKEY_LOCAL_MACHINE.reg.dir123"};
    expected.insert(others.begin(), others.end());
    EXPECT_EQ(folderNames(), expected) << "orphans and the dead writer's file are gone";
}

TEST_F(RegistryStoreTest, StoreFilesArePrivateToTheUser)
{
    CreateRegistryKey(Root::LocalMachine, OwnKey);
    SetMachineString(OwnKey, "word", "secret");
    const auto mode = [](const std::filesystem::path &path) {
        struct stat st {
        };
        ::stat(path.c_str(), &st);
        // Keeps only the permission bits, dropping the file-type bits.
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(store()), 0600u);
    EXPECT_EQ(mode(store().parent_path()), 0700u);
}

} // namespace

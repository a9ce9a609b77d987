#include "core/registry/registry.h"
#include "tests/support/privatehome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

// Quillon as the main program uses it: opened by its full path, its two exports found by name.
namespace
{

using ActiveDeskTopFn = int (*)(const char *);
using ActiveDeskTopExFn = int (*)(const char *, int);

const char *const Key = "Software\\Microsoft\\Internet Explorer\\Desktop\\General";

class QuillonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_handle = dlopen(VELISTO_APPDIR "libQuillon.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_handle, nullptr) << dlerror();
        m_set = reinterpret_cast<ActiveDeskTopFn>(dlsym(m_handle, "ActiveDeskTop"));
        m_setEx = reinterpret_cast<ActiveDeskTopExFn>(dlsym(m_handle, "ActiveDeskTopEx"));
        ASSERT_NE(m_set, nullptr);
        ASSERT_NE(m_setEx, nullptr);
    }

    void TearDown() override
    {
        if (m_handle)
            dlclose(m_handle);
    }

    // The stored value as text (numbers in decimal); "-" when it is not there.
    static std::string value(const char *name)
    {
        using namespace velisto::registry;
        velisto::registry::Key key = velisto::registry::Key::open(Root::CurrentUser, Key);
        const ReadResult r = ReadRegistryValue(key, name);
        if (const auto *s = std::get_if<std::string>(&r.value))
            return *s;
        if (const auto *n = std::get_if<std::int32_t>(&r.value))
            return std::to_string(*n);
        return "-";
    }

    static void setState(const char *wallpaper, int enable, int active)
    {
        using namespace velisto::registry;
        velisto::registry::Key key = velisto::registry::Key::create(Root::CurrentUser, Key);
        WriteRegistryValue(key, "Wallpaper", RegSz, std::string(wallpaper));
        WriteRegistryValue(key, "EnableComponents", RegDword, std::int64_t(enable));
        WriteRegistryValue(key, "ActiveDesktop", RegDword, std::int64_t(active));
    }

    PrivateHome m_home;
    void *m_handle = nullptr;
    ActiveDeskTopFn m_set = nullptr;
    ActiveDeskTopExFn m_setEx = nullptr;
};

TEST_F(QuillonTest, SetsThePageAndSwitchesTheActiveDesktopOn)
{
    setState("/old.htm", 1, 0);
    EXPECT_EQ(m_set("/home/u/.local/share/velisto/windows/System/wallpaper2.htm"), 1);
    EXPECT_EQ(value("Wallpaper"), "/home/u/.local/share/velisto/windows/System/wallpaper2.htm");
    EXPECT_EQ(value("ActiveDesktop"), "1");
    EXPECT_EQ(value("EnableComponents"), "1"); // kept as read
}

TEST_F(QuillonTest, EmptyPathClearsTheWallpaperAndKeepsTheActiveDesktopOn)
{
    setState("/old.htm", 0, 0);
    EXPECT_EQ(m_set(""), 1);
    EXPECT_EQ(value("Wallpaper"), "");
    EXPECT_EQ(value("ActiveDesktop"), "1");
}

TEST_F(QuillonTest, FirstUseOnAnEmptyStore)
{
    EXPECT_EQ(m_setEx("", 1), 0);
    EXPECT_EQ(value("Wallpaper"), "-"); // asking changes nothing
    EXPECT_EQ(m_set("/p.htm"), 1);
    EXPECT_EQ(value("Wallpaper"), "/p.htm");
    EXPECT_EQ(value("EnableComponents"), "0");
    EXPECT_EQ(value("ActiveDesktop"), "1");
}

TEST_F(QuillonTest, ExReportsTheStateBeforeAndSetsTheGivenOne)
{
    const struct {
        const char *path;
        int state;
        int before;            // Active Desktop as stored before the call
        const char *wallpaper; // stored afterwards
        const char *active;
    } cases[] = {
        {"", 0, 1, "/old.htm", "1"}, // empty path: only reports
        {"", 1, 0, "/old.htm", "0"},
        {"/new.htm", 0, 1, "/new.htm", "0"},
        {"/new.htm", 1, 0, "/new.htm", "1"},
    };
    for (const auto &c : cases) {
        setState("/old.htm", 1, c.before);
        EXPECT_EQ(m_setEx(c.path, c.state), c.before) << c.path << " " << c.state;
        EXPECT_EQ(value("Wallpaper"), c.wallpaper);
        EXPECT_EQ(value("ActiveDesktop"), c.active);
        EXPECT_EQ(value("EnableComponents"), "1");
    }
}

// The path arrives in the code page; 259 wide characters and the NUL fill the buffer exactly,
// one more is refused and nothing changes.
TEST_F(QuillonTest, PathsInTheCodePageUpToTheBuffer)
{
    setState("/old.htm", 0, 0);
    EXPECT_EQ(m_set("/\xB1\xDA\xD6\xBD.htm"), 1); // "/壁纸.htm" in GBK
    EXPECT_EQ(value("Wallpaper"), "/壁纸.htm");

    const std::string fits = "/" + std::string(258, 'a');
    const std::string tooLong = fits + "a";
    // A character beyond the first plane takes two of the 260 units.
    const std::string fitsWide = "/" + std::string(256, 'a') + "\x90\x30\x81\x30"; // U+10000
    const std::string tooWide = fitsWide + "a";

    setState("/old.htm", 1, 1);
    EXPECT_EQ(m_setEx(tooLong.c_str(), 0), 0);
    EXPECT_EQ(m_set(tooLong.c_str()), 1);
    EXPECT_EQ(m_setEx(tooWide.c_str(), 0), 0);
    EXPECT_EQ(value("Wallpaper"), "/old.htm");
    EXPECT_EQ(value("ActiveDesktop"), "1");

    EXPECT_EQ(m_setEx(fitsWide.c_str(), 1), 1);
    EXPECT_EQ(value("Wallpaper").size(), 257u + 4u);
    EXPECT_EQ(m_set(fits.c_str()), 1);
    EXPECT_EQ(value("Wallpaper"), fits);
}

// A store that cannot be opened stands for an Active Desktop object that cannot be created.
TEST_F(QuillonTest, NoStoreNoChange)
{
    QDir(m_home.configHome()).mkpath(QStringLiteral("velisto"));
    QFile blocker(m_home.configHome() + QStringLiteral("/velisto/registry"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(m_set("/p.htm"), 1);
    EXPECT_EQ(m_setEx("/p.htm", 1), 0);
    EXPECT_EQ(value("Wallpaper"), "-");
}

} // namespace

// Addresses handed to the desktop's opener: what it is given, and what counts as not taken.
#include "platform/desktopopener.h"
#include "tests/support/waitfor.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace
{

// A PATH that holds only an xdg-open of the test's making (or none), as on a desktop whose
// opener has no handler for the address or is not installed.
class OpenerPath
{
public:
    explicit OpenerPath(std::optional<int> exitCode) : m_old(qgetenv("PATH"))
    {
        if (exitCode) {
            QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/given\"\nexit " +
                         QByteArray::number(*exitCode) + "\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
        }
        qputenv("PATH", m_dir.path().toLocal8Bit());
    }
    ~OpenerPath() { qputenv("PATH", m_old); }

    QString given() const
    {
        QFile f(m_dir.filePath(QStringLiteral("given")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

struct OpenCase {
    const char *name;
    std::optional<int> exitCode; // nothing: no opener installed
    bool taken;
    friend void PrintTo(const OpenCase &c, std::ostream *os) { *os << c.name; }
};

class DesktopOpenerTest : public testing::TestWithParam<OpenCase>
{
};

TEST_P(DesktopOpenerTest, FailsWhenNothingTakesTheAddress)
{
    const OpenerPath path(GetParam().exitCode);
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/opt/程序 目录/readme.htm"));
    DesktopOpener opener;
    std::optional<QUrl> failed;
    QObject::connect(&opener, &DesktopOpener::failed, [&](const QUrl &url) { failed = url; });
    opener.open(page);
    // The opener's answer comes when it ends; wait for that, not for a guess of time.
    if (GetParam().exitCode) {
        ASSERT_TRUE(waitFor([&] { return !path.given().isEmpty(); }));
    }
    waitFor([&] { return failed.has_value(); }, GetParam().taken ? 1000 : 5000);
    EXPECT_EQ(failed.has_value(), !GetParam().taken);
    if (failed) {
        EXPECT_EQ(*failed, page);
    }
    if (GetParam().exitCode) {
        EXPECT_EQ(path.given(), page.toLocalFile()); // one argument, as it stands
    }
}

INSTANTIATE_TEST_SUITE_P(Opener, DesktopOpenerTest,
                         testing::Values(OpenCase{"Taken", 0, true},
                                         OpenCase{"NoHandler", 3, false},
                                         OpenCase{"NotInstalled", std::nullopt, false}),
                         [](const testing::TestParamInfo<OpenCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

/*
 * Checks the status texts built for a file: its extension, its size in whole kilobytes, its
 * picture dimensions when known, the written and current dates, a note for pictures too large to
 * show, and the count of selected items.
 */
#include "browse/filedescription.h"

#include <gtest/gtest.h>

TEST(FileDescription, ExtensionIsTheTextAfterTheLastDot)
{
    // The extension is everything after the last dot anywhere in the path. A dot in a folder name
    // therefore yields d/file, a path without a dot comes back whole, and a trailing dot gives an
    // empty extension.
    const std::pair<const char *, const char *> cases[] = {
        {"/p/a.jpg", "jpg"},     {"/p/a.b.JPG", "JPG"}, {"/p/noext", "/p/noext"},
        {"/p.d/file", "d/file"}, {"/p/a.", ""},         {"", ""},
    };
    for (const auto &[path, ext] : cases)
        EXPECT_EQ(FileDescription::extension(QString::fromUtf8(path)), QString::fromUtf8(ext))
            << path;
}

TEST(FileDescription, SizesAreWholeKilobytesRoundedDown)
{
    const QDateTime written(QDate(2026, 3, 4), QTime(9, 5, 7));
    const QDate today(2026, 12, 12);
    // 1023 bytes show as 0KB and 2048 as 2KB, because the size is divided by 1024 and rounded
    // down.
    EXPECT_EQ(
        FileDescription::picture(QStringLiteral("/p/a.jpg"), 1023, 640, 480, written, today),
        QStringLiteral("文件：/p/a.jpg    大小：0KB     640*480      图片类型：jpg,    创建日期:"
                       "2026/3/4 9:05:07   当前日期：2026/12/12"));
    EXPECT_EQ(
        FileDescription::other(QStringLiteral("/p/m.avi"), 2048,
                               QDateTime(QDate(2026, 1, 2), QTime(0, 0)), today),
        QStringLiteral("文件：/p/m.avi    大小：2KB     文件类型：avi,    创建日期:2026/1/2   "
                       "当前日期：2026/12/12"));
}

TEST(FileDescription, ARefusedPictureTellsItsSizeOnlyWhenKnown)
{
    const QDateTime written(QDate(2026, 3, 4), QTime(9, 5, 7));
    const QDate today(2026, 12, 12);
    // With known dimensions, a refused picture reads like a picture description followed by the
    // too-large note.
    EXPECT_EQ(
        FileDescription::refusedPicture(QStringLiteral("/p/a.gem"), 4096, 10000, 12000, written,
                                        today),
        QStringLiteral("文件：/p/a.gem    大小：4KB     10000*12000      图片类型：gem,    "
                       "创建日期:2026/3/4 9:05:07   当前日期：2026/12/12    图片太大，不予显示"));
    // Dimensions of -1 mean unknown, so the text falls back to the other-file form, with no
    // dimensions and the file-type label.
    EXPECT_EQ(
        FileDescription::refusedPicture(QStringLiteral("/p/e.wmf"), 2048, -1, -1, written, today),
        QStringLiteral("文件：/p/e.wmf    大小：2KB     文件类型：wmf,    创建日期:2026/3/4 "
                       "9:05:07   当前日期：2026/12/12    图片太大，不予显示"));
}

TEST(FileDescription, SelectionCountsOneMore)
{
    // The argument is one fewer than the count the text shows: 1 gives two items.
    EXPECT_EQ(FileDescription::selection(1), QStringLiteral("选中：2个项目"));
}

/*
 * Checks that ActiveDesktopState::from reports a page or a picture only when switched on and the
 * path names an existing file whose content fits. Every other case, in the table below, shows
 * nothing.
 */
#include "desktophost/activedesktopstate.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velisto::desktophost::ActiveDesktopState;

namespace
{

TEST(ActiveDesktopState, WhatTheStateShows)
{
    QTemporaryDir dir;
    const QString page = dir.path() + QStringLiteral("/wallpaper2.htm");
    // The name holds characters that URLs treat specially, so the state must take the path as a
    // plain file name.
    const QString picture = dir.path() + QStringLiteral("/a #?%.png");
    const QString notPicture = dir.path() + QStringLiteral("/b.jpg");
    const QString folder = dir.path() + QStringLiteral("/folder.htm");
    // b.jpg gets HTML bytes rather than picture data, so a picture's extension alone must not make
    // it a picture.
    for (const QString &f : {page, notPicture}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture, "png"));
    // A folder with a page's extension, which must not count as a page.
    QDir().mkpath(folder);

    using Shows = ActiveDesktopState::Shows;
    // After the first two, each case lacks one condition: switched off, empty path, wrong content,
    // a folder, a missing file, or a relative path.
    const struct {
        bool on;
        QString path;
        Shows shows;
    } cases[] = {
        {true, page, Shows::Page},
        {true, picture, Shows::Picture},
        {false, page, Shows::Nothing},
        {true, QString(), Shows::Nothing},
        {true, notPicture, Shows::Nothing},
        {true, folder, Shows::Nothing},
        {true, dir.path() + QStringLiteral("/missing.htm"), Shows::Nothing},
        {true, QStringLiteral("wallpaper2.htm"), Shows::Nothing},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ActiveDesktopState::from(c.on, c.path).shows(), c.shows) << c.path.toStdString();
}

} // namespace

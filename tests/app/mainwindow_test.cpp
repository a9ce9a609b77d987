// The main window carries every settings value into its controls and back unchanged.
#include "app/aboutwindow.h"
#include "app/mainwindow.h"
#include "browse/browsepanel.h"
#include "browse/fileview.h"
#include "chrome/skinnedbutton.h"
#include "chrome/skinnedframe.h"
#include "chrome/titlebutton.h"
#include "core/settingsfile.h"

#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

// Most fields are set away from their defaults, and applySettings then collectSettings must give
// back an equal struct, so each of these fields needs a control that holds it without change.
TEST(MainWindow, SettingsSurviveTheControls)
{
    QTemporaryDir dir;
    SettingsData in;
    // 7005 is 467 × 15 and 12000 is 800 × 15, so both convert to pixels and back with no loss.
    in.windowHeight = 7005;
    in.windowTop = 300;
    in.windowLeft = 450;
    in.windowWidth = 12000;
    // 2400, 3000 and 2700 are 160, 200 and 180 pixels at 15 twips a pixel.
    in.folderTreeWidth = 2400;
    in.fileListWidth = 3000;
    in.fileListHeight = 2700;
    in.viewStyle = 1;
    in.trackSelect = true;
    in.hotTracking = true;
    // An existing folder, so the fallback to the desktop seen in
    // MissingFolderFallsBackToTheDesktop does not replace it.
    in.currentFolder = dir.path();
    // Each pair has one flag false and one true, as a group of exclusive buttons would.
    in.randomOrder = false;
    in.sequentialOrder = true;
    in.iconView = false;
    in.reportView = true;
    in.tiledWallpaper = false;
    in.centredWallpaper = true;
    in.plainLook = false;
    in.webLook = true;
    in.slowMethod = false;
    in.fastMethod = true;
    in.bestQuality = false;
    in.betterQuality = true;
    // Non-numeric, empty and fractional texts must come back exactly as typed, so the controls
    // must not parse or tidy them.
    in.jpegQuality = QStringLiteral("55.5");
    in.jpegSmoothing = QStringLiteral("");
    in.resizeHeight = QStringLiteral("768");
    in.resizeWidth = QStringLiteral("abc");
    in.filterTime = QStringLiteral("7");
    in.delayTime = QStringLiteral("40000");
    in.randomBegin = 0;
    in.stretchPic = 2;
    in.tranMethod = 24;
    in.screenQuietPic = QStringLiteral("/p/静态.jpg");
    in.movieBackMusic = QStringLiteral("/m/music.mp3");
    in.movieChangeTime = QStringLiteral("2.5");
    in.scheme = 5;
    // A negative value has to pass through as well.
    in.regionTop = -120;
    in.regionWidth = 900;
    in.regionLeft = 3000;
    in.regionHeight = 15;
    in.movieTrack = 0;

    MainWindow w;
    w.applySettings(in);
    SettingsData out;
    w.collectSettings(out);
    // Geometry goes through whole pixels; these values are whole pixels at 15 twips a pixel.
    EXPECT_EQ(out, in);
}

TEST(MainWindow, SavedWindowStateComesBackAsSaved)
{
    MainWindow w;
    // Starts from a full set of values taken from parsing the first-run file content.
    SettingsData s = *SettingsFile::parse(
        SettingsFile::firstRunContent(QStringLiteral("/a/"), QStringLiteral("/")));
    // With 2 stored here, the window is expected to be maximised once it is shown.
    s.windowState = 2;
    w.applySettings(s);
    w.show();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    // The frame reports 3 while maximised and 1 once restored.
    EXPECT_EQ(w.frame()->maximizeValue(), 3);
    EXPECT_EQ(w.frame()->maximizeButton()->toolTip(), QStringLiteral("还原"));

    // The title bar's button toggles through the frame.
    Q_EMIT w.frame()->maximizeClicked();
    EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.frame()->maximizeValue(), 1);
    EXPECT_EQ(w.frame()->maximizeButton()->toolTip(), QStringLiteral("最大化"));

    // Nothing happens while minimised.
    w.setWindowState(Qt::WindowMinimized);
    // The state must stay exactly minimised, with no maximised flag added.
    Q_EMIT w.frame()->maximizeClicked();
    EXPECT_EQ(w.windowState(), Qt::WindowMinimized);
}

TEST(MainWindow, MissingFolderFallsBackToTheDesktop)
{
    MainWindow w;
    SettingsData s;
    s.currentFolder = QStringLiteral("/no/such/folder");
    w.applySettings(s);
    // The folder does not exist, so the file view opens the desktop folder instead.
    EXPECT_EQ(w.browsePanel()->fileView()->currentFolder(), FileView::desktopFolder());
}

TEST(MainWindow, SplitterBarsKeepTheirDistance)
{
    MainWindow w;
    SettingsData s;
    s.windowWidth = 12000;
    s.windowHeight = 9000;
    w.applySettings(s);
    w.show();
    // The splitters are looked up by object name, so renaming them breaks this lookup.
    auto *across = w.findChild<QSplitter *>(QStringLiteral("VSplitterBar1"));
    auto *down = w.findChild<QSplitter *>(QStringLiteral("HSplitterBar1"));
    ASSERT_TRUE(across && down);
    // Try to squeeze every pane to nothing: each keeps 400 twips (27 pixels at 96 DPI).
    across->setSizes({0, 0, 5000});
    down->setSizes({0, 5000});
    for (int size : across->sizes())
        EXPECT_GE(size, 26);
    for (int size : down->sizes())
        EXPECT_GE(size, 26);
    SettingsData out;
    w.collectSettings(out);
    // 26 pixels × 15 = 390 twips, the smallest width that can come back.
    EXPECT_GE(out.folderTreeWidth, 390);
    EXPECT_GE(out.fileListHeight, 390);
}

TEST(AboutWindow, SitsInAFixedSkinnedFrameWhoseCloseDismissesIt)
{
    AboutWindow about(QString{});
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(about.frame()->isFixedSingle());
    EXPECT_EQ(about.frame()->titleButtons(), SkinnedFrame::TitleButtons(SkinnedFrame::CloseButton));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于Velisto"));
    EXPECT_EQ(about.okButton()->caption(), QStringLiteral("确定"));

    about.show();
    // Dismissing through the title bar's close button counts as a rejection, and the OK button
    // below counts as an acceptance.
    Q_EMIT about.frame()->closeClicked();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Rejected);

    // Shown again so that the second way of closing starts from a visible dialog.
    about.show();
    Q_EMIT about.okButton()->clicked();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

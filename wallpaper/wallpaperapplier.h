#pragma once

#include "activepagesettings.h"

#include "core/listkind.h"

#include <QImage>
#include <QString>
#include <functional>

struct AppState;
class DesktopWallpaper;
class Prompter;
class QuillonLibrary;

// Puts one of the three lists on the desktop: a static picture as the desktop wallpaper, or
// the slideshow and movie lists as the active page on the Active Desktop.
class WallpaperApplier
{
public:
    WallpaperApplier(AppState &state, Prompter &prompter, DesktopWallpaper &desktop,
                     QuillonLibrary &quillon);

    // inOrder: the static list goes in order rather than at random. page: the active page's
    // panel values (used by the slideshow and movie lists).
    void applyWallpaper(ListKind list, bool inOrder, const ActivePageSettings &page);

    // Clears the Active Desktop's page.
    void stopActiveWallpaper();

    QString bitmapPath() const;
    static QString openErrorMessage() { return QStringLiteral("错误打开图像文件"); }

    // Stores List1's rows, without refusal rows, into the list it shows; run before each apply.
    std::function<void()> purgeRejected;
    // The main image box: hidden while a static picture is applied, then given that picture.
    std::function<void()> hideImageBox;
    std::function<void(const QImage &)> showInImageBox;
    // Draws x in [0, 1); seeded from the clock unless a test sets it.
    std::function<float()> random;

private:
    void applyStatic(bool inOrder);
    void applyPage(const ActivePageSettings &page);

    AppState &m_state;
    Prompter &m_prompter;
    DesktopWallpaper &m_desktop;
    QuillonLibrary &m_quillon;
};

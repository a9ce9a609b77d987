#pragma once

#include "activepagesettings.h"
#include "clockrandom.h"

#include "core/listkind.h"

#include <QImage>
#include <QObject>
#include <QString>

struct AppState;
class DesktopWallpaper;
class Prompter;
class QuillonLibrary;

// Puts one of the three lists on the desktop: a static picture as the desktop wallpaper, or
// the slideshow and movie lists as the active page on the Active Desktop.
class WallpaperApplier : public QObject
{
    Q_OBJECT
public:
    WallpaperApplier(AppState &state, Prompter &prompter, DesktopWallpaper &desktop,
                     QuillonLibrary &quillon, QObject *parent = nullptr);

    // inOrder: the static list goes in order rather than at random. page: the active page's
    // panel values (used by the slideshow and movie lists).
    void applyWallpaper(ListKind list, bool inOrder, const ActivePageSettings &page);

    // Clears the Active Desktop's page.
    void stopActiveWallpaper();

    QString bitmapPath() const;
    static QString openErrorMessage() { return QStringLiteral("错误打开图像文件"); }

    // Draws x in [0, 1) from this source, which outlives the applier; seeded from the clock
    // unless it is set.
    void setRandom(RandomDraw &random) { m_random = &random; }

Q_SIGNALS:
    // Before each apply: List1's rows, without refusal rows, are to be stored into the list it
    // shows.
    void aboutToApply();
    // The main image box: hidden while a static picture is applied, then given that picture.
    void staticPictureLoading();
    void staticPictureLoaded(const QImage &picture);

private:
    void applyStatic(bool inOrder);
    void applyPage(const ActivePageSettings &page);

    AppState &m_state;
    Prompter &m_prompter;
    DesktopWallpaper &m_desktop;
    QuillonLibrary &m_quillon;
    ClockRandom m_clockRandom;
    RandomDraw *m_random = &m_clockRandom;
};

#include "wallpaperapplier.h"

#include "activepagewriter.h"
#include "bitmapfile.h"
#include "clockrandom.h"
#include "quillonlibrary.h"
#include "staticpick.h"
#include "wallpaperpicture.h"

#include "core/appstate.h"
#include "core/base/backgroundwork.h"
#include "core/base/prompter.h"
#include "platform/desktopwallpaper.h"

#include <QDir>

WallpaperApplier::WallpaperApplier(AppState &state, Prompter &prompter, DesktopWallpaper &desktop,
                                   QuillonLibrary &quillon, QObject *parent)
    : QObject(parent), m_state(state), m_prompter(prompter), m_desktop(desktop), m_quillon(quillon)
{
}

QString WallpaperApplier::bitmapPath() const
{
    return m_state.windowsDir + QStringLiteral("/Wallpaper.bmp");
}

void WallpaperApplier::applyWallpaper(ListKind list, bool inOrder, const ActivePageSettings &page)
{
    m_state.appliedMode = list;
    Q_EMIT aboutToApply();
    if (list == ListKind::Static)
        applyStatic(inOrder);
    else
        applyPage(page);
}

void WallpaperApplier::applyStatic(bool inOrder)
{
    const QStringList &list = m_state.staticList;
    const int count = int(list.size());
    const int row =
        StaticPick::row(inOrder, count, m_state.lastStaticIndex, inOrder ? 0.0f : m_random->draw());
    Q_EMIT staticPictureLoading();

    // Nothing on the desktop or in the state moves until the bitmap is complete on disk.
    if (row < 0 || row >= count) {
        m_prompter.message(openErrorMessage());
        return;
    }
    // Read on another thread: the window paints meanwhile, and the program can end.
    const QString path = list.at(row);
    const QImage picture =
        BackgroundWork<QImage>::run([&path] { return WallpaperPicture::load(path); });
    if (picture.isNull()) {
        m_prompter.message(openErrorMessage());
        // A row that cannot be read is passed over next time; staying on it would fail at every
        // apply and every timer tick for good.
        if (inOrder)
            m_state.lastStaticIndex = qint16(row);
        return;
    }
    Q_EMIT staticPictureLoaded(picture);
    QDir().mkpath(m_state.windowsDir);
    if (!BitmapFile::write(bitmapPath(), picture)) {
        m_prompter.message(openErrorMessage());
        return;
    }
    // The desktop's answer is not looked at, as with the system call this stands for.
    m_desktop.set(bitmapPath(), picture);
    if (inOrder)
        m_state.lastStaticIndex = qint16(row);
}

void WallpaperApplier::applyPage(const ActivePageSettings &page)
{
    ActivePageWriter writer(m_state, m_prompter);
    // Drawn from ours, not a copy of it: a copy would replay the same draw every time.
    writer.setRandom(*m_random);
    if (writer.write(page) != ActivePageWriter::Result::Written)
        return;
    m_quillon.activeDeskTop(writer.pagePath());
}

void WallpaperApplier::stopActiveWallpaper()
{
    m_quillon.activeDeskTop(QString());
}

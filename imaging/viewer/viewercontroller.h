#pragma once

#include "imaging/effects/effectframe.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

struct AppState;
class PictureSaveDialog;
class Prompter;
class QItemSelectionModel;
class ViewerSurface;

// The viewer's commands: zoom, flips, the sixteen effects with their undo, stepping through the
// list the viewer was opened from, saving, copying, adding to the wallpaper list and scanning.
// The viewer's list is the main window's folder list (List2) when ViewerFromFileList is true,
// else the wallpaper list (List1). A command that works on the picture or the file first waits
// for a file still being read, so it never acts on the picture before it.
class ViewerController
{
public:
    ViewerController(AppState &state, Prompter &prompter, PictureSaveDialog &saveDialog,
                     ViewerSurface &surface, velisto::ProgressSink *progress);

    // The two lists and their selections (models and selections belong to the main window).
    void setLists(const QItemSelectionModel *folderList, const QItemSelectionModel *wallpaperList);
    // AddToList of the current wallpaper list.
    std::function<void(const QString &path)> addToList;

    // The current row of the viewer's list (List2's selected row, List1's focused row), -1 for
    // none; and a row's text, empty outside the list.
    int currentRow() const;
    QString rowText(int row) const;
    // The text of List1's focused row (the main window's current wallpaper).
    QString wallpaperListCurrentText() const;

    // Shows the picture at a fixed zoom (the tools munZoom25 ... munZoom400).
    void zoomTo(double zoom);
    // munZiZoom: a typed factor; a refused one may be typed once more.
    void zoomTyped();

    // Mirrors the picture left to right or top to bottom, the one before kept for undo
    // (munLeftRight, munUpDown).
    void flip(Qt::Orientation axis);
    // PicEdit1..16: false when nothing changed (no picture, no memory for the result).
    bool applyEffect(int n);
    // munUndoL and munUndoF: the picture from before the last effect or flip.
    void undo();

    // munNext, munLast: no bound check; past either end the end-of-list page shows.
    void next();
    void previous();

    // Writes the picture as shown, as a BMP or JPEG file under a name the user chooses
    // (munSaveP). The chosen name when the picture was written.
    std::optional<QString> savePicture();
    // Copies the shown file's own bytes under a name the user chooses; a failure is reported
    // (miFSaveFile).
    void copyFile();
    // Adds the shown file to the wallpaper list; a changed picture is saved as a file of its
    // own first (miFAddList).
    void addToWallpaperList();
    // Takes a picture from the first scanner, off the main thread, and shows it by way of the
    // clipboard; a failure is reported (miFScan).
    void scan();

    // Shows a picture loaded elsewhere (the batch run).
    void showPicture(const QImage &picture);
    QImage picture() const;

    velisto::EffectFrame &frame() { return m_frame; }

    static QStringList zoomSteps(); // tool names of the fixed steps, 25% first
    static double zoomOfStep(int index);
    static QString zoomPrompt();
    static QString zoomTitle() { return QStringLiteral("填写缩放比率"); }
    static QString zoomRetryQuestion() { return QStringLiteral("填写内容非法！是否重填？"); }
    static QString copyFailedMessage() { return QStringLiteral("文件另存为错误"); }
    static QString addedMessage() { return QStringLiteral("加入完成！"); }
    static QString scanFailedMessage()
    {
        return QStringLiteral("扫描错误，请确定扫描仪是否正常。");
    }
    static QStringList pictureFilters();
    static QString copyFilter() { return QStringLiteral("所有文件(*.*) (*)"); }

private:
    void step(int offset);
    std::optional<float> askZoom();

    AppState &m_state;
    Prompter &m_prompter;
    PictureSaveDialog &m_saveDialog;
    ViewerSurface &m_surface;
    velisto::EffectFrame m_frame;
    const QItemSelectionModel *m_folderList = nullptr;
    const QItemSelectionModel *m_wallpaperList = nullptr;
};

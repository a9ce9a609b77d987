#pragma once

#include "viewercontroller.h"
#include "viewersurface.h"

#include "imaging/effects/progresssink.h"

#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

struct AppState;
class ImageBox;
class PictureSaveDialog;
class PreviewPane;
class ProgressStrip;
class Prompter;
class QAction;
class QLabel;
class QMenuBar;
class QToolBar;
class SkinnedFrame;

// PicView, the picture viewer and editor: one file of a list at full window size, with zoom,
// flips, the sixteen effects and their undo, stepping through the list, saving, copying, adding
// to the wallpaper list and scanning. The window exists once and is shown and hidden.
class PicView : public QWidget, public ViewerSurface, private velisto::ProgressSink
{
    Q_OBJECT
public:
    // saveDialog: the dialog of "保存当前图像"; a real file dialog when null.
    PicView(AppState &state, Prompter &prompter, PictureSaveDialog *saveDialog = nullptr,
            QWidget *parent = nullptr);
    ~PicView() override;

    // What the viewer does to the main window.
    struct MainWindowLink {
        std::function<void()> show;
        std::function<void()> hide;
        // true: the main image box shows and the web browser hides; false: the other way.
        std::function<void(bool picture)> showPicture;
        std::function<void()> hideImageBox;
        std::function<void()> stopPlayer;
    };
    MainWindowLink mainWindow;

    ViewerController &controller() { return *m_controller; }

    // The main window's seam. An empty path is a double click on the main image box
    // (OpenViewer: the current row of the viewer's list); otherwise ViewerFromFileList says
    // whether the file list or the wallpaper list asked.
    void openFromMain(const QString &path);
    void openViewer();
    void openFromFileList(const QString &path);
    void openFromWallpaperList(const QString &path);
    // Back to the main window: the viewer hides and a movie it plays stops (miFExit and the
    // close button).
    void backToMain();

    // Runs a tool of the viewer's menus by its name.
    void dispatch(const QString &toolName);
    QAction *action(const QString &toolName) const { return m_actions.value(toolName); }
    QStringList toolNames() const;

    ImageBox *imageBox() const;
    PreviewPane *preview() const { return m_preview; }        // PreviewArea
    ProgressStrip *progressBar() const { return m_progress; } // Picture2
    QLabel *status() const { return m_status; }               // Sta
    SkinnedFrame *frame() const { return m_frame; }           // xp_canvas1
    QMenuBar *menuBar() const { return m_menuBar; }
    QToolBar *toolBar() const { return m_toolBar; } // ActiveBar21Tools

    // ViewerSurface.
    QImage picture() const override;
    void setPicture(const QImage &picture) override;
    bool setZoom(double zoom) override;
    void openFile(const QString &path) override;
    void waitUntilShown() override;
    void layOut() override;
    void repaintNow() override;
    void bringToFront() override;

    static QString caption() { return QStringLiteral("文件查看"); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showProgress(int percent) override;
    void buildMenus();

    AppState &m_state;
    std::unique_ptr<PictureSaveDialog> m_ownSaveDialog;
    std::unique_ptr<ViewerController> m_controller;
    SkinnedFrame *m_frame;
    QWidget *m_toolArea; // ActiveBar21: the menus, the tools, the preview and the status
    QMenuBar *m_menuBar;
    QToolBar *m_toolBar;
    PreviewPane *m_preview;
    ProgressStrip *m_progress;
    QLabel *m_status;
    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_handlers;
    bool m_closing = false;
};

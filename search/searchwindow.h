#pragma once

#include "picturesearch.h"
#include "resultlist.h"
#include "sizefilter.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class FilterProgress;
class FolderChooser;
class PreviewPane;
class ProgressWindow;
class Prompter;
class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class SkinnedFrame;

// FindPic: finds files by a name pattern in a folder and the folders below it, lists them,
// previews the one clicked, filters them by picture size and hands them to the wallpaper list.
// Not modal; the close button only hides it, the "关闭" command unloads it.
class SearchWindow : public QWidget
{
    Q_OBJECT
public:
    // limits: kept by the owner, so they outlive the window.
    SearchWindow(Prompter &prompter, SizeFilter::Limits &limits, QWidget *parent = nullptr);
    ~SearchWindow() override;

    QLineEdit *patternBox() const { return m_pattern; } // sFilePec
    QLineEdit *folderBox() const { return m_folder; }   // sPath
    QPushButton *browseButton() const { return m_browse; }
    QPushButton *startButton() const { return m_start; }
    QListView *resultView() const { return m_list; } // List1
    QLabel *status() const { return m_status; }      // Sta
    PreviewPane *preview() const { return m_preview; }
    QSplitter *splitter() const { return m_splitter; } // VSplitterBar1
    QWidget *toolArea() const { return m_toolArea; }   // ActiveBar21
    QMenuBar *menuBar() const { return m_menuBar; }
    QMenu *fileMenu() const { return m_fileMenu; } // MunFile, also List1's context menu
    QMenu *filterMenu() const { return m_filterMenu; }
    SkinnedFrame *frame() const { return m_frame; } // xp_canvas1
    QAction *action(const QString &toolName) const { return m_actions.value(toolName); }
    ResultList &results() { return m_results; }
    SizeFilter::Limits &limits() { return m_limits; }
    // The folder chooser while it is loaded (shown or hidden).
    FolderChooser *folderChooser() const;

    // Another progress window for the size filter (the batch window); null for the own one.
    void setProgressWindow(FilterProgress *progress) { m_externalProgress = progress; }
    ProgressWindow *ownProgressWindow() const { return m_ownProgress; }

    // True while a search or a size filter runs.
    bool isBusy() const;
    // Runs the command of a tool of the window's menus; any other name, and any while the
    // window is busy, does nothing.
    void dispatch(const QString &toolName);

    // The search command ("开始搜索").
    void search();
    // "浏览": shows the folder chooser, not modal.
    void showFolderChooser();
    // A click in List1: previews the clicked result, or tells in the status how many are
    // selected when there are several.
    void resultClicked();
    // The "关闭" command: the window goes away with its texts and results.
    void unload();

    static QString caption() { return QStringLiteral("搜索"); }
    static QString promptText() { return QStringLiteral("请填写要搜索的文件名如：*.jpg 或*.bmp"); }

Q_SIGNALS:
    // "将文件加入壁纸列表": the selected results go to the current wallpaper list's add rule.
    void addToWallpaperListRequested(const QStringList &paths);
    // After "关闭": the main window shows again.
    void unloaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void layOut();
    void layOutLeftPane();
    void searchRunning(bool running);
    void runFilter(SizeFilter::Scope scope);
    void filterStarting();
    void filterEnded(const SizeFilter::Outcome &outcome);
    void setStatus(const QString &text);

    SizeFilter::Limits &m_limits;
    ResultList m_results;
    PictureSearch m_search;
    SizeFilter m_filter;

    SkinnedFrame *m_frame;
    QWidget *m_toolArea;
    QMenuBar *m_menuBar;
    QMenu *m_fileMenu;
    QMenu *m_filterMenu;
    QSplitter *m_splitter;
    QWidget *m_left;
    QLabel *m_prompt;
    QLineEdit *m_pattern;
    QLineEdit *m_folder;
    QPushButton *m_browse;
    QPushButton *m_start;
    PreviewPane *m_preview;
    QListView *m_list;
    QLabel *m_status;
    QHash<QString, QAction *> m_actions;
    QHash<QString, std::function<void()>> m_handlers;
    QPointer<FolderChooser> m_chooser;
    FilterProgress *m_externalProgress = nullptr;
    ProgressWindow *m_ownProgress = nullptr;
    bool m_resizePending = false;
    bool m_splitterPlaced = false;
};

#pragma once

#include "settingsbinding.h"

#include "core/settingsdata.h"

#include <QHash>
#include <QWidget>

class ActiveWallpaperPanel;
class FileView;
class FolderTree;
class ImageBox;
class PreviewPane;
class ProgramOptionsPanel;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QSplitter;
class QStackedWidget;
class QStringListModel;
class QToolBox;
class SkinnedFrame;
struct OptionEffects;

// Form1: the borderless main window with its menus, tool bar, side bar and the three panels
// (browse, active wallpaper settings, program options), one shown at a time.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Panel { Browse, ActiveWallpaper, ProgramOptions };

    explicit MainWindow(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Velistov4.0"); }

    SkinnedFrame *frame() const { return m_title; }
    FolderTree *folderView() const { return m_folderTree; }
    FileView *fileView() const { return m_fileView; }
    ImageBox *gvbox() const;
    PreviewPane *previewPane() const { return m_preview; }
    QListView *list1() const { return m_list1; }
    QStringListModel *list1Model() const { return m_list1Model; }
    QLabel *status() const { return m_status; }
    ActiveWallpaperPanel *wallSetFrame() const { return m_wallSet; }
    ProgramOptionsPanel *optionsPanel() const { return m_options; }
    QWidget *wallFrame() const { return m_browse; }

    // The one action of a tool name (the first, for names that stand with several captions).
    QAction *action(const QString &toolName) const;
    QMenu *popup(const QString &bandName) const;

    void showPanel(Panel panel);
    Panel shownPanel() const;
    void setSideBarPage(const QString &bandName);

    // The file list's look and the image box's JPEG settings that the options give.
    void takeOptionEffects(const OptionEffects &effects);

    // Carries the settings into the controls and back.
    void applySettings(const SettingsData &settings);
    void collectSettings(SettingsData &settings) const;

Q_SIGNALS:
    void toolClicked(const QString &name, const QString &caption);
    void pageChanged(const QString &bandName);
    void closeRequested();

private:
    void buildActions();
    void emitClick(QAction *action);
    QWidget *buildSideBar();
    QWidget *buildBrowsePanel();
    void bindSettings();

    SkinnedFrame *m_title;
    QToolBox *m_sideBar = nullptr;
    QStringList m_pageNames;
    QStackedWidget *m_panels;
    QWidget *m_browse = nullptr;
    QSplitter *m_browseSplitter = nullptr;
    QSplitter *m_listSplitter = nullptr;
    FolderTree *m_folderTree = nullptr;
    FileView *m_fileView = nullptr;
    QListView *m_list1 = nullptr;
    QStringListModel *m_list1Model = nullptr;
    PreviewPane *m_preview = nullptr;
    ActiveWallpaperPanel *m_wallSet;
    ProgramOptionsPanel *m_options;
    QLabel *m_status;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_popups;
    SettingsBinding m_settings;
};

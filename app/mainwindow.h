#pragma once

#include "settingsbinding.h"

#include "core/settingsdata.h"

#include <QWidget>
#include <optional>

class ActiveWallpaperPanel;
class BrowsePanel;
class ProgramOptionsPanel;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class SkinnedFrame;
class ToolActions;
struct OptionEffects;

// Form1: the borderless main window with its menus, tool bar, side bar and the three panels
// (browse, active wallpaper settings, program options), one shown at a time, over the status
// line.
class MainWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Panel { Browse, ActiveWallpaper, ProgramOptions };

    explicit MainWindow(QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Velistov4.0"); }

    SkinnedFrame *frame() const { return m_frame; }                                 // xp_canvas1
    BrowsePanel *browsePanel() const { return m_browse; }                           // WallFrame
    ActiveWallpaperPanel *activeWallpaperPanel() const { return m_wallpaperPanel; } // WallSetFrame
    ProgramOptionsPanel *optionsPanel() const { return m_options; }                 // ToJPG
    QLabel *status() const { return m_status; }                                     // Sta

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
    // The first start's window: maximised, its panes sized for the screen.
    void takeFirstStartLayout();

Q_SIGNALS:
    void toolClicked(const QString &name, const QString &caption);
    void pageChanged(const QString &bandName);
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The browse panel's free sizes in pixels.
    struct Bars {
        int folderTree;
        int fileList;
        int fileListHeight;
    };

    void bindSettings();
    void setBars(const Bars &bars);
    void layOutBars();

    SkinnedFrame *m_frame;
    ToolActions *m_tools;
    QStackedWidget *m_panels;
    BrowsePanel *m_browse;
    ActiveWallpaperPanel *m_wallpaperPanel;
    ProgramOptionsPanel *m_options;
    QLabel *m_status;
    SettingsBinding m_settings;
    std::optional<Bars> m_pendingBars;
};

#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolBox;
class QWidget;

// The main window's tools as actions, built from the tool bands: one action a tool name (one a
// caption for the web sites, all bearing that name), the pop-up menus, and the menu bar, tool bar
// and side bar that show them. Check marks are the program's to set, not the click's.
class ToolActions : public QObject
{
    Q_OBJECT
public:
    // The actions and menus belong to the window they stand in.
    explicit ToolActions(QWidget *window);

    // The one action of a tool name (the first, for names that stand with several captions).
    QAction *action(const QString &toolName) const { return m_actions.value(toolName); }
    QMenu *popup(const QString &bandName) const { return m_popups.value(bandName); }

    QMenuBar *makeMenuBar(); // mnuMain
    QToolBar *makeToolBar(); // bar
    // toolbar2, showing the page ActiveWall.
    QToolBox *makeSideBar(int width);
    void setSideBarPage(const QString &bandName);

Q_SIGNALS:
    void toolClicked(const QString &name, const QString &caption);
    void pageChanged(const QString &bandName);

private:
    QAction *makeAction(const QString &name, const QString &caption);
    void click(QAction *action);

    QWidget *m_window;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_popups;
    QToolBox *m_sideBar = nullptr;
    QStringList m_pageNames;
};

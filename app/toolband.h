#pragma once

#include <QList>
#include <QString>

// The menus, tool bars, side-bar pages and pop-up menus of the main window, as data: each band
// has a name and its tools in display order. A tool name is a command; one name means one action
// wherever it stands. Separators have an empty name.
struct Tool {
    QString name;
    QString caption;
};

struct ToolBand {
    enum class Kind { MenuBar, PopupMenu, ToolBar, SideBarPage };
    QString name;
    Kind kind;
    QString caption;
    QList<Tool> tools;

    static const QList<ToolBand> &all();
    static const ToolBand *find(const QString &name);
    // The caption of a tool name (its first appearance), or empty.
    static QString captionOf(const QString &toolName);
};

#pragma once

#include "iconpositions.h"
#include "iconprogram.h"

#include <QListView>

namespace velisto::desktophost
{

class DesktopFileActions;
class DesktopFolderModel;

// The desktop's icons over the page: a transparent icon view of the desktop folder laid over the
// monitor window. Click, Ctrl/Shift and a drawn rectangle select; arrows move; double click or
// Enter opens; F2 renames; Delete moves to the trash; icons are dragged to where they stay, and
// files dropped from a file manager move in. The context menu holds the desktop's own commands.
class IconLayer : public QListView
{
    Q_OBJECT
public:
    IconLayer(DesktopFolderModel *model, const IconProgram &program, const QString &appDir,
              QWidget *parent = nullptr);

    void doItemsLayout() override;

    // The folder's files by their names and where each icon stands (contents coordinates).
    QRect iconRect(const QString &fileName) const;
    static QSize cellSize();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QStringList selectedPaths() const;
    void openIndex(const QModelIndex &index);
    void trashSelected();
    void renameCurrent();
    void showProperties(const QString &path);
    void showMenu(const QPoint &at);
    void editWhenShown(const QString &path, int tries);
    void askToLaunch(const QString &path, const QString &name);
    void rememberPositions();
    void placeIcons();

    DesktopFolderModel *m_model;
    DesktopFileActions *m_actions;
    IconProgram m_program;
    QString m_appDir;
    QString m_positionsFile;
    IconPositions m_positions;
    bool m_placing = false;
};

} // namespace velisto::desktophost

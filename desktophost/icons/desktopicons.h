#pragma once

#include "iconprogram.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace velisto::desktophost
{

class DesktopFolderModel;
class IconLayer;

// Keeps the user's desktop usable while the host covers the desktop program's window: where a
// program draws desktop icons, the host draws the desktop folder's icons itself, over its page.
// On a plain window manager nothing is made and nothing is watched.
class DesktopIcons : public QObject
{
    Q_OBJECT
public:
    explicit DesktopIcons(const QString &appDir, QObject *parent = nullptr);
    ~DesktopIcons() override;

    // Looks at the other clients' desktop windows again.
    void rescan(const QList<quintptr> &ownWindows);
    IconProgram program() const { return m_program; }
    // The desktop program's window lies above one of the host's: the host goes back on top.
    bool programAbove() const { return m_programAbove; }
    // The icon layer for the window of the primary monitor, made on first use; nullptr while no
    // program draws icons.
    QWidget *layer();

private:
    QString m_appDir;
    IconProgram m_program;
    bool m_programAbove = false;
    std::unique_ptr<DesktopFolderModel> m_model;
    QPointer<IconLayer> m_layer;
};

} // namespace velisto::desktophost

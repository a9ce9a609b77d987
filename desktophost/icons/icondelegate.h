#pragma once

#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace velisto::desktophost
{

// A desktop icon as the desktops draw them over their picture: the icon, its name below in the
// desktop's font, light text with a dark shadow, the selection as a translucent plate. Each look
// of an item is drawn once and kept, since the page under the icons repaints many times a second.
class IconDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    IconDelegate(QSize cell, int iconSize, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    QPixmap render(const QStyleOptionViewItem &option, const QModelIndex &index, bool selected,
                   qreal ratio) const;

    QSize m_cell;
    int m_iconSize;
    mutable QCache<QString, QPixmap> m_looks;
};

} // namespace velisto::desktophost

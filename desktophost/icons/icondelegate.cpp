/*
 * Draws each desktop icon cell as one cached pixmap. render() paints the icon centred at the top,
 * up to two name lines below it in light text over a dark shadow shifted one pixel, and a rounded
 * translucent plate behind both when selected. paint() keys each look by the model node, name,
 * icon cache key, selection and device pixel ratio, so any change makes a new pixmap, and blits
 * the pixmap in horizontal bands. sizeHint gives the fixed cell, and updateEditorGeometry places
 * the rename editor at the top of the name text, from the same Margin and icon size that render()
 * uses.
 */
#include "icondelegate.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QWidget>

namespace velisto::desktophost
{

namespace
{

// Margin surrounds the icon and separates it from the name; NameLines caps the name's lines; Band
// is the height in device rows of each blit in paint().
constexpr int Margin = 4;
constexpr int NameLines = 2;
constexpr int Band = 64;

// The name's lines, wrapped at word or any boundary, the last elided.
QStringList nameLines(const QString &name, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    QTextLayout layout(name);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(Qt::AlignHCenter);
    layout.setTextOption(option);
    layout.setFont(font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // On reaching the last allowed line, all the rest of the name from that line's start goes
        // into it, elided on the right, so a name needing three lines shows two, the second ending
        // in an ellipsis.
        if (lines.size() == NameLines - 1) {
            lines << metrics.elidedText(name.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // Trimmed, so the space at a word wrap does not shift the centred line.
        lines << name.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

// The cache cost is counted in kilobytes, so 16 * 1024 holds about 16 MiB of looks.
IconDelegate::IconDelegate(QSize cell, int iconSize, QObject *parent)
    : QStyledItemDelegate(parent), m_cell(cell), m_iconSize(iconSize), m_looks(16 * 1024)
{
}

QSize IconDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_cell;
}

QPixmap IconDelegate::render(const QStyleOptionViewItem &option, const QModelIndex &index,
                             bool selected, qreal ratio) const
{
    // Sized in device pixels: a 96 x 100 cell at ratio 2 gives a 192 x 200 pixmap, drawn at
    // logical size through the ratio set next.
    QPixmap pixmap(m_cell * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(option.font);
    const QFontMetrics metrics(option.font);
    const int textWidth = m_cell.width() - 2 * Margin;
    const QStringList lines =
        nameLines(index.data(Qt::DisplayRole).toString(), option.font, textWidth);
    // Centred across the cell: with a cell 96 wide and a 48-pixel icon, x = 24 and y = Margin = 4.
    const QRect iconRect((m_cell.width() - m_iconSize) / 2, Margin, m_iconSize, m_iconSize);
    // QRect::bottom() is top + height - 1, so with the numbers above the name starts at 4 + 47 + 1
    // + 4 = 56, the same top that updateEditorGeometry computes.
    const int textTop = iconRect.bottom() + 1 + Margin;
    // Its height covers only the lines actually drawn, so the plate fits a one-line name tightly.
    const QRect textRect(Margin, textTop, textWidth, int(lines.size()) * metrics.height());

    if (selected) {
        QColor plate = option.palette.color(QPalette::Highlight);
        plate.setAlpha(140);
        QPainterPath path;
        // The plate spans icon and name together, 2 pixels larger on each side, with 4-pixel
        // rounded corners.
        path.addRoundedRect(QRectF(iconRect.united(textRect)).adjusted(-2, -2, 2, 2), 4, 4);
        p.fillPath(path, plate);
    }
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    icon.paint(&p, iconRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);

    for (int pass = 0; pass < 2; ++pass) {
        // A dark shadow first, so light names read over any picture.
        p.setPen(pass == 0 ? QColor(0, 0, 0, 200) : QColor(Qt::white));
        const QPoint shift = pass == 0 ? QPoint(1, 1) : QPoint();
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(
                QRect(textRect.left(), textTop + i * metrics.height(), textWidth, metrics.height())
                    .translated(shift),
                Qt::AlignHCenter | Qt::AlignTop, lines.at(i));
    }
    return pixmap;
}

void IconDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    // The model's node stands for the file; its name and icon say whether the look changed.
    const QString key = QString::number(quintptr(index.internalPointer())) + QLatin1Char('\n') +
                        index.data(Qt::DisplayRole).toString() + QLatin1Char('\n') +
                        QString::number(icon.cacheKey()) + (selected ? u'S' : u'-') +
                        QString::number(ratio);
    QPixmap *look = m_looks.object(key);
    if (!look) {
        look = new QPixmap(render(option, index, selected, ratio));
        // Four bytes a pixel: a 192 x 200 look costs 150 kilobytes.
        const qsizetype kilobytes = look->width() * look->height() * 4 / 1024;
        m_looks.insert(key, look, kilobytes);
        // QCache deletes an object at once when its cost alone exceeds the limit; reading it back
        // then gives null and the cell is not drawn.
        look = m_looks.object(key);
        if (!look)
            return;
    }
    // In bands: Qt hands a blend of 96 rows or more to its thread pool, which for a small picture
    // drawn a hundred times a frame costs far more than it saves.
    const qreal ratioOfLook = look->devicePixelRatio();
    const int rows = look->height();
    // A look of 200 device rows goes out as 64, 64, 64 and 8 rows; source rectangles are in device
    // rows, target ones divided by the ratio into logical units.
    for (int top = 0; top < rows; top += Band) {
        const int height = std::min(Band, rows - top);
        painter->drawPixmap(QRectF(option.rect.left(), option.rect.top() + top / ratioOfLook,
                                   look->width() / ratioOfLook, height / ratioOfLook),
                            *look, QRectF(0, top, look->width(), height));
    }
    // The dotted focus frame shows only while the view itself has the keyboard focus.
    if (option.state & QStyle::State_HasFocus && option.widget && option.widget->hasFocus()) {
        painter->save();
        painter->setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }
}

void IconDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &) const
{
    // The same top as the name's first line in render(): Margin + icon size + Margin below the
    // cell's top.
    const int top = option.rect.top() + Margin + m_iconSize + Margin;
    editor->setGeometry(option.rect.left(), top, option.rect.width(), editor->sizeHint().height());
}

} // namespace velisto::desktophost

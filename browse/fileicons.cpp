#include "fileicons.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{

// The sizes the view styles draw at (small icons, the icon view's steps) and those for dense
// screens.
constexpr int Sizes[] = {16, 32, 48, 64, 96, 128, 256};

// A shortcut's arrow in the lower left corner: a white square with a dark arrow pointing up and
// to the right.
void drawLinkArrow(QPainter &p, int size)
{
    const qreal side = qMax(7.0, size * 0.45);
    const QRectF box(0.5, size - side - 0.5, side, side);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    const qreal m = side * 0.22;
    const QPointF from(box.left() + m, box.bottom() - m);
    const QPointF to(box.right() - m, box.top() + m);
    QPainterPath shaft;
    shaft.moveTo(from);
    shaft.quadTo(QPointF(from.x(), to.y()), to);
    p.setPen(QPen(QColor(20, 60, 160), qMax(1.0, side / 7), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shaft);
    const qreal head = side * 0.35;
    p.drawLine(to, to - QPointF(head, 0));
    p.drawLine(to, to + QPointF(0, head));
}

} // namespace

FileIcons::FileIcons() : m_provider(new QFileIconProvider)
{
}

FileIcons::~FileIcons()
{
    delete m_provider;
}

QIcon FileIcons::icon(const QFileInfo &info)
{
    // The platform's icon tells folders, the home folder and file types apart, and marks links;
    // the key keeps those apart too, or the first item of a kind would speak for all of them.
    QString key = info.isDir() ? (info.absoluteFilePath() == QDir::homePath() ? QStringLiteral("~")
                                                                              : QStringLiteral("/"))
                               : QStringLiteral(".") + info.suffix().toLower();
    if (info.isSymLink())
        key.prepend(QLatin1Char('@'));
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd())
        it = m_cache.insert(key, make(info));
    return *it;
}

void FileIcons::drawLinkMark(QPainter &painter, const QRect &square)
{
    // As large as on a large icon: a thumbnail keeps most of its picture in view.
    const int size = qMin(square.width(), 48);
    painter.save();
    painter.translate(square.left(), square.bottom() + 1 - size);
    drawLinkArrow(painter, size);
    painter.restore();
}

QIcon FileIcons::make(const QFileInfo &info) const
{
    // A link looks like what it stands for, with the arrow on top; the platform's own link icons
    // are often drawn at the small size only.
    const bool link = info.isSymLink();
    const QIcon base =
        m_provider->icon(link && info.exists() ? QFileInfo(info.canonicalFilePath()) : info);
    QIcon out;
    for (const int size : Sizes) {
        QPixmap drawn(size, size);
        drawn.fill(Qt::transparent);
        QPainter p(&drawn);
        // A platform icon smaller than asked for is scaled up and centred rather than left small.
        const QPixmap picture = base.pixmap(QSize(size, size));
        if (!picture.isNull()) {
            const QSize shown = picture.size().scaled(size, size, Qt::KeepAspectRatio);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawPixmap(
                QRect(QPoint((size - shown.width()) / 2, (size - shown.height()) / 2), shown),
                picture);
        }
        if (link)
            drawLinkArrow(p, size);
        p.end();
        out.addPixmap(drawn);
    }
    return out;
}

/*
 * Builds a blue bar with a bold caption and three auto-raising buttons, and passes their clicks on
 * as the bar's own signals. The bar does not act on the window itself: the owner connects those
 * signals to do so. The maximise button's icon follows the last value given to setMaximizeValue. A
 * left press hands the drag to the window system. A double-click anywhere on the bar emits
 * maximizeClicked, as the button does.
 */
#include "titlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

TitleBar::TitleBar(QWidget *parent)
    : QWidget(parent), m_caption(new QLabel), m_min(new QToolButton), m_max(new QToolButton),
      m_close(new QToolButton)
{
    setObjectName(QStringLiteral("xp_canvas1"));
    // Without auto-fill, the palette's Window colour is not painted behind the children.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x2B, 0x57, 0x9A));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 4, 2);
    QFont f = m_caption->font();
    f.setBold(true);
    m_caption->setFont(f);
    // Stretch 1 gives the caption all spare width, which pushes the buttons to the right edge.
    layout->addWidget(m_caption, 1);
    m_min->setObjectName(QStringLiteral("xpmin"));
    m_max->setObjectName(QStringLiteral("xpmr"));
    m_close->setObjectName(QStringLiteral("xpclose"));
    m_min->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_min->setToolTip(QStringLiteral("最小化"));
    m_close->setToolTip(QStringLiteral("关闭"));
    for (QToolButton *b : {m_min, m_max, m_close}) {
        b->setAutoRaise(true);
        layout->addWidget(b);
    }
    // The maximise button has no icon until this call picks one.
    setMaximizeValue(1);
    connect(m_min, &QToolButton::clicked, this, &TitleBar::minimizeClicked);
    connect(m_max, &QToolButton::clicked, this, &TitleBar::maximizeClicked);
    connect(m_close, &QToolButton::clicked, this, &TitleBar::closeClicked);
}

void TitleBar::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString TitleBar::caption() const
{
    return m_caption->text();
}

void TitleBar::setMaximizeValue(int value)
{
    m_maxValue = value;
    // Only 3 shows the restore picture; 1, and any other stored value, shows maximise.
    m_max->setIcon(style()->standardIcon(value == 3 ? QStyle::SP_TitleBarNormalButton
                                                    : QStyle::SP_TitleBarMaxButton));
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    // A window that has no native handle yet ignores the press.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *)
{
    // Fires for any mouse button.
    Q_EMIT maximizeClicked();
}

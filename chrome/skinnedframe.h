#pragma once

#include "framehandle.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <array>

class FrameGrip;
class TitleButton;

// The skinned frame of a borderless window: it fills the window, paints the title strip with
// icon and caption, the borders and their resize handles from the skin pictures in an active
// and an inactive look, moves, maximises and resizes the window, and cuts the window's shape
// so that a normal window has rounded top corners. The window's own controls go into the
// central widget, which takes the room inside the borders.
class SkinnedFrame : public QWidget
{
    Q_OBJECT
public:
    enum TitleButtonFlag { CloseButton = 0x1, MaximizeButton = 0x2, MinimizeButton = 0x4 };
    Q_DECLARE_FLAGS(TitleButtons, TitleButtonFlag)

    // Strips of the frame, in pixels.
    static constexpr int borderWidth = 5;
    static constexpr int titleHeight = 29;

    // Makes the window borderless and without a task bar button (best done before it is first
    // shown) and fills it with the frame from now on.
    explicit SkinnedFrame(QWidget *window);

    // The title text; it is the window's title too. Until set, the window's title, or the
    // frame's own name when the window has none.
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // The picture at the left of the title strip; the program's own until set.
    QImage icon() const { return m_icon; }
    void setIcon(const QImage &icon);

    // A fixed frame neither resizes nor maximises its window; its maximise button is disabled.
    bool isFixedSingle() const { return m_fixed; }
    void setFixedSingle(bool fixed);

    // The window's content, laid over the room inside the borders. The frame takes it over.
    void setCentralWidget(QWidget *widget);
    QWidget *centralWidget() const { return m_central; }
    QRect innerRect() const;
    QRect titleRect() const;

    // Which title buttons are shown; all three unless set.
    TitleButtons titleButtons() const { return m_buttons; }
    void setTitleButtons(TitleButtons buttons);
    TitleButton *closeButton() const { return m_close; }       // xpclose
    TitleButton *maximizeButton() const { return m_maximize; } // xpmr
    TitleButton *minimizeButton() const { return m_minimize; } // xpmin
    // The maximise/restore button's picture: 1 maximise, 3 restore.
    int maximizeValue() const;
    void setMaximizeValue(int value);

    bool isActiveLook() const { return m_active; }
    FrameGrip *grip(FrameHandle handle) const { return m_grips[int(handle)]; }

    // Cuts the window's shape again (MakeTrans): rounded top corners when normal, a rectangle
    // otherwise. The frame does this itself on every resize and change of state.
    void cutShape();

public Q_SLOTS:
    // The maximise/restore button's usual action: a normal window is maximised (restore
    // picture, tooltip "还原"), a maximised one restored (maximise picture, "最大化"); nothing
    // for a minimised window or a fixed frame.
    void toggleMaximize();

Q_SIGNALS:
    void closeClicked();
    void maximizeClicked();
    void minimizeClicked();
    // A click and a double click on the frame's bare surface, outside the title strip.
    void clicked();
    void doubleClicked();
    // The frame has laid out and repainted its strips.
    void redrawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    enum class Drag { None, Pressed, Manual };

    void redraw();
    void placeTitleButtons();
    void setActiveLook(bool active);
    void resizeWindow(FrameHandle handle, QPoint delta);
    void syncMaximizeButton();
    bool windowIsNormal() const;
    QImage skin(const char *part) const;
    QSize smallestWindow() const;

    QWidget *m_window;
    QString m_caption;
    QImage m_icon;
    bool m_fixed = false;
    bool m_active = true;
    QWidget *m_central = nullptr;
    TitleButtons m_buttons = TitleButtons(CloseButton | MaximizeButton | MinimizeButton);
    TitleButton *m_close;
    TitleButton *m_maximize;
    TitleButton *m_minimize;
    std::array<FrameGrip *, 8> m_grips{};
    Drag m_drag = Drag::None;
    QPoint m_dragFrom;
    QPoint m_windowFrom;
    bool m_surfacePressed = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SkinnedFrame::TitleButtons)

/*
 * Builds the active wallpaper settings panel from positions given in twips, in three group boxes,
 * and then adjusts captions, notes and frame contents to the font and style actually in use.
 * pageSettings gathers the widget values into an ActivePageSettings for the page writer. An event
 * filter checks the three number fields when they lose focus, and keeps the movie interval that
 * was last in force while that field is being typed in. The browse and colour buttons go to an
 * OptionsChooser that setServices must install; before that they do nothing.
 */
#include "activewallpaperpanel.h"

#include "fieldcheck.h"
#include "regioneditor.h"

#include "chrome/skinnedbutton.h"
#include "chrome/skinnedcheckbox.h"
#include "core/base/twips.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace
{

// Places a control at a position and size given in twips inside its frame.
template <typename W>
W *place(W *w, QWidget *parent, int left, int top, int width, int height,
         const char *name = nullptr)
{
    w->setParent(parent);
    w->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width),
                   Twips::toPixels(height));
    if (name)
        w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A note keeps the lines it was laid out for (180 twips a line); where this font needs more room
// it may take what is left of its frame, and is set smaller only when that is not enough.
void fitNote(QLabel *note)
{
    // The line count is the height in twips divided by 180, and at least 1: a 255-twip note gets 1
    // line and a 375-twip note gets 2.
    const int lines = std::max(1, int(Twips::fromPixels(note->height()) / 180));
    note->setWordWrap(lines > 1);
    const QWidget *frame = note->parentWidget();
    // The room a note may grow into ends 4 pixels short of its frame's right and bottom edges.
    const int roomRight = frame->width() - note->x() - 4;
    const int roomDown = frame->height() - note->y() - 4;
    QFont font = note->font();
    for (;;) {
        const QFontMetrics fm(font);
        // Notes of several lines are measured wrapped at their current width; one-line notes are
        // measured unwrapped.
        const QSize need = lines > 1 ? fm.boundingRect(QRect(0, 0, note->width(), 10000),
                                                       Qt::TextWordWrap, note->text())
                                           .size()
                                     : QSize(fm.horizontalAdvance(note->text()), fm.height());
        // The loop stops once the text fits or the font is down to 6 points. The note then grows
        // to what it needs, capped by the room, and never shrinks below its laid-out size.
        if ((need.width() <= roomRight && need.height() <= roomDown) || font.pointSizeF() <= 6) {
            note->resize(std::max(note->width(), std::min(need.width(), roomRight)),
                         std::max(note->height(), std::min(need.height(), roomDown)));
            break;
        }
        // The font is made smaller in half-point steps.
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    note->setFont(font);
}

// The positions were made for a frame whose title is a little lower than this style's: what
// would lie on the title or its line moves down, as far as the frame has room below.
void clearTitle(QGroupBox *frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    const QList<QWidget *> children = frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Finds the topmost and bottommost edges of all direct children, so that they can all move
    // together.
    int top = frame->height(), bottom = 0;
    for (const QWidget *w : children) {
        top = std::min(top, w->y());
        bottom = std::max(bottom, w->geometry().bottom());
    }
    // The shift is the overlap with the title plus 3 pixels, limited by the room below the lowest
    // child. For example, a title ending at 14 with the top child at 8 wants 9 pixels, but only 4
    // are moved if 4 is all the room there is below.
    const int down = std::min(title.bottom() + 3 - top, frame->height() - 2 - bottom);
    if (down <= 0)
        return;
    for (QWidget *w : children)
        w->move(w->x(), w->y() + down);
}

QLabel *label(QWidget *parent, const QString &text, int l, int t, int w, int h, bool note = false)
{
    auto *lab = place(new QLabel(text), parent, l, t, w, h);
    lab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Captions lie over the fields they name; clicks and tool tips belong to the fields.
    lab->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Notes are shown in red and resized to fit their text.
    if (note) {
        lab->setStyleSheet(QStringLiteral("color: red"));
        fitNote(lab);
    }
    return lab;
}

// The unit after a number field stands in the field's caption, put behind the field by blanks.
// This font's blanks are narrower than those the captions were laid out with, so the caption is
// spaced out until its unit clears the field.
void spaceOutPast(QLabel *caption, const QWidget *field)
{
    const QString text = caption->text();
    // The unit starts after the last blank. In "壁纸转换时间", 17 blanks and "秒", that is index 23. A
    // caption with no blank has no unit and is left alone.
    const qsizetype unit = text.lastIndexOf(QLatin1Char(' ')) + 1;
    if (unit == 0)
        return;
    QFont font = caption->font();
    const double before = QFontMetricsF(font).horizontalAdvance(text.left(unit));
    // The target is the distance from the caption's left edge to 3 pixels past the field's right
    // edge.
    const double wanted = field->geometry().right() + 1 + 3 - caption->x();
    if (before < wanted) {
        // The shortfall is spread evenly over the characters before the unit: 46 pixels short over
        // 23 characters adds 2 pixels to each.
        font.setLetterSpacing(QFont::AbsoluteSpacing, (wanted - before) / double(unit));
        caption->setFont(font);
    }
}

} // namespace

// scheme() casts this list's row straight to a Scheme, so the order here is the order of Scheme's
// values.
QStringList ActiveWallpaperPanel::schemeNames()
{
    return {QStringLiteral("全屏：动画；区域：活动壁纸"),
            QStringLiteral("全屏：活动壁纸；区域：动画"),
            QStringLiteral("全屏：静态壁纸：区域：动画"),
            QStringLiteral("全屏：静态壁纸：区域：活动壁纸"),
            QStringLiteral("全屏：动画；无区域"),
            QStringLiteral("全屏：活动壁纸；无区域")};
}

// The list is editable, so typed text may match no name; transitionRow then gives -1.
QStringList ActiveWallpaperPanel::transitionNames()
{
    return {QStringLiteral("矩形映入"),     QStringLiteral("矩形映出"),
            QStringLiteral("球形映入"),     QStringLiteral("球形映出"),
            QStringLiteral("向上清除"),     QStringLiteral("向下清除"),
            QStringLiteral("向右清除"),     QStringLiteral("向左清除"),
            QStringLiteral("垂直百叶窗"),   QStringLiteral("水平百叶窗"),
            QStringLiteral("棋盘格穿透"),   QStringLiteral("棋盘格下拉"),
            QStringLiteral("点缀映出"),     QStringLiteral("垂直闭幕映入"),
            QStringLiteral("垂直开幕映出"), QStringLiteral("水平闭幕映入"),
            QStringLiteral("水平开幕映出"), QStringLiteral("左下映入"),
            QStringLiteral("左上映入"),     QStringLiteral("右下映入"),
            QStringLiteral("右上映入"),     QStringLiteral("水平随机条"),
            QStringLiteral("垂直随机条"),   QStringLiteral("随机变换"),
            QStringLiteral("混合映出")};
}

ActiveWallpaperPanel::ActiveWallpaperPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WallSetFrame"));

    auto *frame12 = place(new QGroupBox(QStringLiteral("活动桌面总设置")), this, 240, 240, 4335,
                          5655, "Frame12");
    label(frame12, QStringLiteral("方案："), 240, 720, 855, 255);
    schemeList = place(new QComboBox, frame12, 840, 600, 3375, 300, "Combo1");
    schemeList->addItems(schemeNames());
    label(frame12, QStringLiteral("静态图片："), 240, 1320, 975, 255);
    staticPicture = place(new QLineEdit, frame12, 1200, 1200, 2175, 390, "ScreenQuietPic");
    browsePicture = place(new SkinnedButton(QStringLiteral("浏览")), frame12, 3480, 1200, 735, 375,
                          "HLBPanel4");
    label(frame12, QStringLiteral("背景音乐："), 240, 2040, 1095, 255);
    backgroundMusic = place(new QLineEdit, frame12, 1200, 1920, 2175, 375, "MovieBackMusic");
    browseMusic = place(new SkinnedButton(QStringLiteral("浏览")), frame12, 3480, 1920, 735, 375,
                        "HLBPanel1");
    label(frame12, QStringLiteral("活动区域设置："), 240, 2640, 1455, 255);
    // The editor's size in twips equals ActiveRegion::pictureSize, so its pixels map onto the
    // region's twips.
    regionEditor = place(new RegionEditor, frame12, 960, 3000, 2535, 1901, "Picture1");
    label(frame12, QStringLiteral("注：当全屏为Flash格式动画时，会将活动区域盖住。"), 120, 5040,
          4095, 255, true);

    auto *frame11 = place(new QGroupBox(QStringLiteral("动画壁纸（此设置对swf动画无效）设置")),
                          this, 4800, 2760, 3495, 3135, "Frame11");
    movieControls = place(new SkinnedCheckBox(QStringLiteral("是否显示轨道、控制台")), frame11, 240,
                          360, 2895, 255, "MovieTrack");
    label(frame11, QStringLiteral("动画间隔时间"), 360, 840, 1455, 255);
    movieInterval = place(new QLineEdit, frame11, 2160, 720, 615, 375, "MovieChangeTime");
    movieInterval->setToolTip(QStringLiteral("设为0不更换"));
    label(frame11, QStringLiteral("分"), 2880, 840, 255, 255);
    backColourButton = place(new SkinnedButton(QStringLiteral("设置动画背景颜色")), frame11, 360,
                             1320, 2175, 615, "Command1");
    backColourSwatch = place(new QLabel, frame11, 360, 2040, 975, 495, "PBackColor");
    backColourSwatch->setAutoFillBackground(true);
    backColourSwatch->setFrameShape(QFrame::Box);
    // The swatch and m_backColor start out white.
    setBackColor(0xFFFFFF);
    label(frame11, QStringLiteral("注：当动画在区活动区域内时不会显示轨道、控制台"), 240, 2640,
          3015, 375, true);

    auto *timeDud = place(new QGroupBox(QStringLiteral("壁纸花样动态更换")), this, 4800, 240, 3600,
                          2265, "TimeDUD");
    // The blanks push the "秒" unit past the field; spaceOutPast then widens them to suit this
    // font.
    const QString blanks(17, QLatin1Char(' '));
    QLabel *label3 = label(timeDud, QStringLiteral("壁纸转换时间") + blanks + QStringLiteral("秒"),
                           240, 240, 2895, 255);
    transitionTime = place(new QLineEdit, timeDud, 2160, 120, 615, 375, "filtertime");
    spaceOutPast(label3, transitionTime);
    transitionTime->setToolTip(QStringLiteral("输入1-10秒之间的整数"));
    QLabel *label5 = label(timeDud, QStringLiteral("壁纸间隔时间") + blanks + QStringLiteral("秒"),
                           240, 600, 2895, 375);
    slideInterval = place(new QLineEdit, timeDud, 2160, 480, 615, 375, "delaytime");
    spaceOutPast(label5, slideInterval);
    slideInterval->setToolTip(QStringLiteral("输入1-86400（24小时）之间的整数"));
    randomStart = place(new SkinnedCheckBox(QStringLiteral("随机选取开始点")), timeDud, 240, 960,
                        2655, 255, "randombegin");
    fillRegion = place(new SkinnedCheckBox(QStringLiteral("是图片总是充满更换区域")), timeDud, 240,
                       1320, 2775, 255, "stretchpic");
    transitionList = place(new QComboBox, timeDud, 240, 1680, 2655, 300, "tranmethod");
    transitionList->setEditable(true);
    transitionList->addItems(transitionNames());
    // The shown text is the last name in the list, row 24.
    transitionList->setEditText(QStringLiteral("混合映出"));

    // Frames are cleared only after all their children are placed, because every child of a frame
    // moves by the same amount.
    for (QGroupBox *frame : findChildren<QGroupBox *>())
        clearTitle(frame);

    // The labels were mostly created before the fields they overlap, so they are raised above
    // them. They stay transparent to the mouse, so clicks still reach the fields.
    for (QLabel *l : findChildren<QLabel *>())
        l->raise();

    for (QLineEdit *field : {slideInterval, transitionTime, movieInterval})
        field->installEventFilter(this);
    connect(backColourButton, &SkinnedButton::clicked, this,
            &ActiveWallpaperPanel::chooseBackColour);
    connect(browsePicture, &SkinnedButton::clicked, this, &ActiveWallpaperPanel::choosePicture);
    connect(browseMusic, &SkinnedButton::clicked, this, &ActiveWallpaperPanel::chooseMusic);
}

ActiveWallpaperPanel::~ActiveWallpaperPanel() = default;

void ActiveWallpaperPanel::setServices(Prompter &prompter, OptionsChooser::Hooks hooks)
{
    // The chooser is created only here; until then the three choose slots return at once.
    m_chooser = std::make_unique<OptionsChooser>(prompter, std::move(hooks));
}

ActivePageSettings ActiveWallpaperPanel::pageSettings() const
{
    ActivePageSettings p;
    p.scheme = scheme();
    p.screenQuietPic = staticPicture->text();
    p.movieBackMusic = backgroundMusic->text();
    p.movieTrack = movieControls->value();
    p.tranMethod = transitionRow();
    p.filterTime = transitionTime->text();
    p.delayTime = slideInterval->text();
    p.randomBegin = randomStart->value();
    p.stretchPic = fillRegion->value();
    p.region = regionEditor->region();
    p.regionPicture = ActiveRegion::pictureSize;
    // Without a primary screen, the default size of 1024 × 768 stays.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        p.screen = screen->size();
    return p;
}

QString ActiveWallpaperPanel::movieIntervalInForce() const
{
    // Half-typed text must not count: "30" becoming "45" passes through "4".
    return m_editingInterval ? m_intervalInForce : movieInterval->text();
}

Scheme ActiveWallpaperPanel::scheme() const
{
    return Scheme(schemeList->currentIndex());
}

int ActiveWallpaperPanel::transitionRow() const
{
    return transitionList->findText(transitionList->currentText(), Qt::MatchExactly);
}

bool ActiveWallpaperPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return QWidget::eventFilter(watched, event);
    // The text is recorded only on the first focus-in of an edit, so regaining focus after a popup
    // keeps the value that was in force before typing began.
    if (event->type() == QEvent::FocusIn && field == movieInterval && !m_editingInterval) {
        m_intervalInForce = field->text();
        m_editingInterval = true;
    } else if (event->type() == QEvent::FocusOut) {
        // A menu opening or another program taken up does not leave the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A focus-out caused by a popup or by a window switch is ignored: no check is made and the
        // edit stays open.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            const FieldCheck::Field which = field == slideInterval ? FieldCheck::Field::DelayTime
                                            : field == transitionTime
                                                ? FieldCheck::Field::FilterTime
                                                : FieldCheck::Field::MovieChangeTime;
            // The text is replaced only when the check changed it, so text that is already valid
            // is left untouched.
            const QString kept = FieldCheck::checked(which, field->text());
            if (kept != field->text())
                field->setText(kept);
            if (field == movieInterval)
                m_editingInterval = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ActiveWallpaperPanel::chooseBackColour()
{
    if (!m_chooser)
        return;
    // Nothing is set and no signal is sent when no colour is chosen.
    if (const std::optional<qint32> colour = m_chooser->chooseBackColour(m_backColor)) {
        setBackColor(*colour);
        Q_EMIT backColorChosen(*colour);
    }
}

void ActiveWallpaperPanel::choosePicture()
{
    if (!m_chooser)
        return;
    if (const std::optional<QString> text = m_chooser->choosePicture(staticPicture->text()))
        staticPicture->setText(*text);
}

void ActiveWallpaperPanel::chooseMusic()
{
    if (!m_chooser)
        return;
    if (const std::optional<QString> text = m_chooser->chooseMusic(backgroundMusic->text()))
        backgroundMusic->setText(*text);
}

void ActiveWallpaperPanel::setBackColor(qint32 colour)
{
    m_backColor = colour;
    QPalette pal = backColourSwatch->palette();
    // The swatch fills its background from the Window role, so setting that role shows the colour.
    pal.setColor(QPalette::Window, OptionsChooser::colour(colour));
    backColourSwatch->setPalette(pal);
}

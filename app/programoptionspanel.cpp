/*
 * Builds the options page as a grid of framed radio-button groups and two number boxes, plus a
 * resize box with two fields. Helpers place each control, name it and add it to the group made
 * last. After everything is built, the constructor finds every group and button among its children
 * and rewires them. Each group then holds at most one choice, loading may clear a whole group, and
 * a click cannot leave a group empty.
 */
#include "programoptionspanel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Gives the button its object name, puts it in the frame's layout and joins it to the group. The
// pointer is returned so the panel keeps it as a member.
QRadioButton *radio(const QString &text, const char *name, QLayout *layout, QButtonGroup *group)
{
    auto *r = new QRadioButton(text);
    r->setObjectName(QString::fromLatin1(name));
    layout->addWidget(r);
    group->addButton(r);
    return r;
}

// A frame holding one group of option buttons. The buttons are not exclusive by themselves:
// loading may clear them all, as a file that sets none of a group does.
QVBoxLayout *optionFrame(const QString &caption, QGridLayout *grid, int row, int column,
                         QWidget *owner, QButtonGroup *&group)
{
    auto *box = new QGroupBox(caption);
    grid->addWidget(box, row, column);
    auto *layout = new QVBoxLayout(box);
    // The group is handed back through the reference and parented to owner, not to the frame. This
    // is what lets the constructor's findChildren loops reach every group.
    group = new QButtonGroup(owner);
    return layout;
}

// The hint serves as both the placeholder and the tooltip, so it still shows once text is typed.
// The stretch keeps the edit at the top of its frame.
QLineEdit *numberBox(const QString &caption, const QString &hint, const char *name,
                     QGridLayout *grid, int row, int column)
{
    auto *box = new QGroupBox(caption);
    grid->addWidget(box, row, column);
    auto *layout = new QVBoxLayout(box);
    auto *edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(hint);
    edit->setToolTip(hint);
    layout->addWidget(edit);
    layout->addStretch();
    return edit;
}

} // namespace

ProgramOptionsPanel::ProgramOptionsPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToJPG"));
    auto *grid = new QGridLayout(this);
    // Each optionFrame call replaces g, so the radio calls after it join the new group.
    QButtonGroup *g = nullptr;

    QVBoxLayout *l = optionFrame(QStringLiteral("静态壁纸更换顺序"), grid, 0, 0, this, g);
    randomOrder = radio(QStringLiteral("随机"), "Option1", l, g);
    sequentialOrder = radio(QStringLiteral("顺序"), "Option13", l, g);

    l = optionFrame(QStringLiteral("静态壁纸显示方式"), grid, 0, 1, this, g);
    stretchedWallpaper = radio(QStringLiteral("拉伸"), "Option7", l, g);
    tiledWallpaper = radio(QStringLiteral("平铺"), "Option8", l, g);
    centredWallpaper = radio(QStringLiteral("居中"), "Option9", l, g);

    l = optionFrame(QStringLiteral("文件显示方式"), grid, 0, 2, this, g);
    iconView = radio(QStringLiteral("大图标"), "Option3", l, g);
    smallIconView = radio(QStringLiteral("小图标"), "Option6", l, g);
    listView = radio(QStringLiteral("列表"), "Option5", l, g);
    reportView = radio(QStringLiteral("详细资料"), "Option4", l, g);

    l = optionFrame(QStringLiteral("文件显示风格"), grid, 0, 3, this, g);
    modernLook = radio(QStringLiteral("现代式"), "Option10", l, g);
    webLook = radio(QStringLiteral("WEB式"), "Option11", l, g);
    plainLook = radio(QStringLiteral("普通"), "Option12", l, g);

    l = optionFrame(QStringLiteral("转换方法"), grid, 1, 0, this, g);
    slowMethod = radio(QStringLiteral("慢速"), "slow", l, g);
    fastMethod = radio(QStringLiteral("快速"), "fast", l, g);
    automaticMethod = radio(QStringLiteral("自动"), "voluntarily", l, g);

    l = optionFrame(QStringLiteral("转换品质"), grid, 1, 1, this, g);
    bestQuality = radio(QStringLiteral("最好"), "best", l, g);
    betterQuality = radio(QStringLiteral("较好"), "better", l, g);

    jpegQuality = numberBox(QStringLiteral("转换质量"), QStringLiteral("填写0-100的整数"), "Text1",
                            grid, 1, 2);
    jpegSmoothing = numberBox(QStringLiteral("转换平滑度"), QStringLiteral("填写0-100的整数"),
                              "Text2", grid, 1, 3);

    // The resize frame sits in row 2 and spans the first two columns under the number boxes.
    auto *sizeBox = new QGroupBox(QStringLiteral("图像大小更改设置"));
    grid->addWidget(sizeBox, 2, 0, 1, 2);
    auto *sizeGrid = new QGridLayout(sizeBox);
    resizeWidthLabel = new QLabel(QStringLiteral("图像宽"));
    resizeWidthLabel->setObjectName(QStringLiteral("LCW"));
    resizeWidth = new QLineEdit;
    resizeWidth->setObjectName(QStringLiteral("CPW"));
    resizeHeightLabel = new QLabel(QStringLiteral("图像高"));
    resizeHeightLabel->setObjectName(QStringLiteral("LCH"));
    resizeHeight = new QLineEdit;
    resizeHeight->setObjectName(QStringLiteral("CPH"));
    sizeGrid->addWidget(resizeWidthLabel, 0, 0);
    sizeGrid->addWidget(resizeWidth, 0, 1);
    sizeGrid->addWidget(resizeHeightLabel, 1, 0);
    sizeGrid->addWidget(resizeHeight, 1, 1);
    // Row 3 and column 4 are empty, so stretching them packs the frames toward the top left.
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(4, 1);

    // Groups are exclusive among their buttons, but may hold none.
    for (QButtonGroup *group : findChildren<QButtonGroup *>())
        group->setExclusive(false);
    // In a non-exclusive group, this handler gives back the one-at-a-time rule. When a button
    // turns on, each other button is unchecked. Those unchecks emit toggled with false, which
    // returns at once, so the handler does not recurse.
    for (QButtonGroup *group : findChildren<QButtonGroup *>())
        connect(group, &QButtonGroup::buttonToggled, this, [group](QAbstractButton *b, bool on) {
            if (!on)
                return;
            for (QAbstractButton *other : group->buttons())
                if (other != b)
                    other->setChecked(false);
        });
    // A click never leaves its group empty.
    for (QRadioButton *r : findChildren<QRadioButton *>())
        connect(r, &QRadioButton::clicked, r, [r](bool on) {
            // Clicking a checked button in a non-exclusive group unchecks it, and clicked then
            // reports false, so it is checked again. A setChecked(false) made while loading emits
            // no clicked, so loading can still empty a group.
            if (!on)
                r->setChecked(true);
        });
}

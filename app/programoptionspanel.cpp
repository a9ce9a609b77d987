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
    group = new QButtonGroup(owner);
    return layout;
}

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
    QButtonGroup *g = nullptr;

    QVBoxLayout *l = optionFrame(QStringLiteral("静态壁纸更换顺序"), grid, 0, 0, this, g);
    option1 = radio(QStringLiteral("随机"), "Option1", l, g);
    option13 = radio(QStringLiteral("顺序"), "Option13", l, g);

    l = optionFrame(QStringLiteral("静态壁纸显示方式"), grid, 0, 1, this, g);
    option7 = radio(QStringLiteral("拉伸"), "Option7", l, g);
    option8 = radio(QStringLiteral("平铺"), "Option8", l, g);
    option9 = radio(QStringLiteral("居中"), "Option9", l, g);

    l = optionFrame(QStringLiteral("文件显示方式"), grid, 0, 2, this, g);
    option3 = radio(QStringLiteral("大图标"), "Option3", l, g);
    option6 = radio(QStringLiteral("小图标"), "Option6", l, g);
    option5 = radio(QStringLiteral("列表"), "Option5", l, g);
    option4 = radio(QStringLiteral("详细资料"), "Option4", l, g);

    l = optionFrame(QStringLiteral("文件显示风格"), grid, 0, 3, this, g);
    option10 = radio(QStringLiteral("现代式"), "Option10", l, g);
    option11 = radio(QStringLiteral("WEB式"), "Option11", l, g);
    option12 = radio(QStringLiteral("普通"), "Option12", l, g);

    l = optionFrame(QStringLiteral("转换方法"), grid, 1, 0, this, g);
    slow = radio(QStringLiteral("慢速"), "slow", l, g);
    fast = radio(QStringLiteral("快速"), "fast", l, g);
    voluntarily = radio(QStringLiteral("自动"), "voluntarily", l, g);

    l = optionFrame(QStringLiteral("转换品质"), grid, 1, 1, this, g);
    best = radio(QStringLiteral("最好"), "best", l, g);
    better = radio(QStringLiteral("较好"), "better", l, g);

    text1 = numberBox(QStringLiteral("转换质量"), QStringLiteral("填写0-100的整数"), "Text1", grid,
                      1, 2);
    text2 = numberBox(QStringLiteral("转换平滑度"), QStringLiteral("填写0-100的整数"), "Text2",
                      grid, 1, 3);

    auto *sizeBox = new QGroupBox(QStringLiteral("图像大小更改设置"));
    grid->addWidget(sizeBox, 2, 0, 1, 2);
    auto *sizeGrid = new QGridLayout(sizeBox);
    lcw = new QLabel(QStringLiteral("图像宽"));
    lcw->setObjectName(QStringLiteral("LCW"));
    cpw = new QLineEdit;
    cpw->setObjectName(QStringLiteral("CPW"));
    lch = new QLabel(QStringLiteral("图像高"));
    lch->setObjectName(QStringLiteral("LCH"));
    cph = new QLineEdit;
    cph->setObjectName(QStringLiteral("CPH"));
    sizeGrid->addWidget(lcw, 0, 0);
    sizeGrid->addWidget(cpw, 0, 1);
    sizeGrid->addWidget(lch, 1, 0);
    sizeGrid->addWidget(cph, 1, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(4, 1);

    // Groups are exclusive among their buttons, but may hold none.
    for (QButtonGroup *group : findChildren<QButtonGroup *>())
        group->setExclusive(false);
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
            if (!on)
                r->setChecked(true);
        });
}

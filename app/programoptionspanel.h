#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QRadioButton;

// The program's options and the JPEG conversion settings. Each group of option buttons holds
// exactly one choice.
class ProgramOptionsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ProgramOptionsPanel(QWidget *parent = nullptr);

    QRadioButton *option1;  // 随机
    QRadioButton *option13; // 顺序
    QRadioButton *option3;  // 大图标
    QRadioButton *option4;  // 详细资料
    QRadioButton *option5;  // 列表
    QRadioButton *option6;  // 小图标
    QRadioButton *option7;  // 拉伸
    QRadioButton *option8;  // 平铺
    QRadioButton *option9;  // 居中
    QRadioButton *option10; // 现代式
    QRadioButton *option11; // WEB式
    QRadioButton *option12; // 普通
    QRadioButton *slow;
    QRadioButton *fast;
    QRadioButton *voluntarily;
    QRadioButton *best;
    QRadioButton *better;
    QLineEdit *text1; // quality
    QLineEdit *text2; // smoothing
    QLineEdit *cpw;
    QLabel *lcw;
    QLineEdit *cph;
    QLabel *lch;
};

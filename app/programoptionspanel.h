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

    // The static wallpapers' order.
    QRadioButton *randomOrder;     // Option1 随机
    QRadioButton *sequentialOrder; // Option13 顺序
    // The file list's view style.
    QRadioButton *iconView;      // Option3 大图标
    QRadioButton *reportView;    // Option4 详细资料
    QRadioButton *listView;      // Option5 列表
    QRadioButton *smallIconView; // Option6 小图标
    // How the static wallpaper fills the desktop.
    QRadioButton *stretchedWallpaper; // Option7 拉伸
    QRadioButton *tiledWallpaper;     // Option8 平铺
    QRadioButton *centredWallpaper;   // Option9 居中
    // The file list's look.
    QRadioButton *modernLook; // Option10 现代式
    QRadioButton *webLook;    // Option11 WEB式
    QRadioButton *plainLook;  // Option12 普通
    // The JPEG conversion's method and quality.
    QRadioButton *slowMethod;      // slow 慢速
    QRadioButton *fastMethod;      // fast 快速
    QRadioButton *automaticMethod; // voluntarily 自动
    QRadioButton *bestQuality;     // best 最好
    QRadioButton *betterQuality;   // better 较好
    QLineEdit *jpegQuality;        // Text1, 0 to 100
    QLineEdit *jpegSmoothing;      // Text2, 0 to 100
    // The size that "改变图像大小..." gives; one of the two is in use at a time.
    QLineEdit *resizeWidth;    // CPW
    QLabel *resizeWidthLabel;  // LCW
    QLineEdit *resizeHeight;   // CPH
    QLabel *resizeHeightLabel; // LCH
};

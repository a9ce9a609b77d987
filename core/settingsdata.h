#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Everything set.ini holds, one member a line, in the file's order (SettingsLine has the lines).
// Geometry is in twips.
struct SettingsData {
    // The first-run values, except the folder and the lists that depend on where the program is.
    SettingsData();

    float windowHeight{};
    float windowTop{};
    float windowLeft{};
    float windowWidth{};
    float folderTreeWidth{};
    float fileListWidth{};
    float fileListHeight{};
    bool hotTracking{};
    bool trackSelect{};
    qint32 viewStyle{};   // 0 icon, 1 report, 2 small icon, 3 list
    qint16 windowState{}; // 0 normal, 2 maximised
    QString currentFolder;
    quint8 listMode{};
    quint8 appliedMode{};

    // Option buttons, in the file's order. Within each group at most one is set.
    bool option1{};  // 随机
    bool option3{};  // 大图标
    bool option4{};  // 详细资料
    bool option5{};  // 列表
    bool option6{};  // 小图标
    bool option7{};  // 拉伸
    bool option8{};  // 平铺
    bool option9{};  // 居中
    bool option10{}; // 现代式
    bool option11{}; // WEB式
    bool option12{}; // 普通
    bool option13{}; // 顺序
    bool slow{};
    bool fast{};
    bool voluntarily{};
    bool best{};
    bool better{};

    QString text1; // JPEG quality
    QString text2; // JPEG smoothing
    QString cph;
    QString cpw;
    QString filtertime;
    QString delaytime;
    qint32 randomBegin{};
    qint32 stretchPic{};
    qint16 tranMethod{};
    QString screenQuietPic;
    QString movieBackMusic;
    qint32 movieBackColor{};
    QString movieChangeTime;
    qint16 scheme{};
    float regionTop{};
    float regionWidth{};
    float regionLeft{};
    float regionHeight{};
    qint32 movieTrack{};
    qint16 lastStaticIndex{};

    QStringList staticList;
    QStringList slideList;
    QStringList movieList;

    bool operator==(const SettingsData &) const = default;
};

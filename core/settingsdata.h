#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Everything set.ini holds, one member a line, in the file's order. Geometry is in twips.
struct SettingsData {
    float windowHeight = 6990;
    float windowTop = 2490;
    float windowLeft = 4470;
    float windowWidth = 9630;
    float folderTreeWidth = 1000;
    float fileListWidth = 1000;
    float fileListHeight = 1000;
    bool hotTracking = false;
    bool trackSelect = false;
    qint32 viewStyle = 0;   // 0 icon, 1 report, 2 small icon, 3 list
    qint16 windowState = 0; // 0 normal, 2 maximised
    QString currentFolder;
    quint8 listMode = 1;
    quint8 appliedMode = 1;

    // Option buttons, in the file's order. Within each group at most one is set.
    bool option1 = true;   // 随机
    bool option3 = true;   // 大图标
    bool option4 = false;  // 详细资料
    bool option5 = false;  // 列表
    bool option6 = false;  // 小图标
    bool option7 = false;  // 拉伸
    bool option8 = true;   // 平铺
    bool option9 = false;  // 居中
    bool option10 = false; // 现代式
    bool option11 = false; // WEB式
    bool option12 = true;  // 普通
    bool option13 = false; // 顺序
    bool slow = true;
    bool fast = false;
    bool voluntarily = false;
    bool best = true;
    bool better = false;

    QString text1 = QStringLiteral("80"); // JPEG quality
    QString text2 = QStringLiteral("0");  // JPEG smoothing
    QString cph;
    QString cpw;
    QString filtertime = QStringLiteral("3");
    QString delaytime = QStringLiteral("10");
    qint32 randomBegin = 1;
    qint32 stretchPic = 1;
    qint16 tranMethod = 1;
    QString screenQuietPic;
    QString movieBackMusic;
    qint32 movieBackColor = 0;
    QString movieChangeTime = QStringLiteral("0");
    qint16 scheme = 1;
    float regionTop = 0;
    float regionWidth = 776;
    float regionLeft = 0;
    float regionHeight = 524;
    qint32 movieTrack = 1;
    qint16 lastStaticIndex = 0;

    QStringList staticList;
    QStringList slideList;
    QStringList movieList;

    bool operator==(const SettingsData &) const = default;
};

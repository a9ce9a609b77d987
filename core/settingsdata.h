#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Everything set.ini holds, one member a line, in the file's order (SettingsLine has the lines).
// Geometry is in twips.
struct SettingsData {
    // The first-run values, except the folder and the lists that depend on where the program is.
    SettingsData();
    // One made once, for those who take a first-run value elsewhere.
    static const SettingsData &firstRun();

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

    // Option buttons (ProgramOptionsPanel), in the file's order. Within each group at most one
    // is set.
    bool randomOrder{};        // Option1 随机
    bool iconView{};           // Option3 大图标
    bool reportView{};         // Option4 详细资料
    bool listView{};           // Option5 列表
    bool smallIconView{};      // Option6 小图标
    bool stretchedWallpaper{}; // Option7 拉伸
    bool tiledWallpaper{};     // Option8 平铺
    bool centredWallpaper{};   // Option9 居中
    bool modernLook{};         // Option10 现代式
    bool webLook{};            // Option11 WEB式
    bool plainLook{};          // Option12 普通
    bool sequentialOrder{};    // Option13 顺序
    bool slowMethod{};         // slow 慢速
    bool fastMethod{};         // fast 快速
    bool automaticMethod{};    // voluntarily 自动
    bool bestQuality{};        // best 最好
    bool betterQuality{};      // better 较好

    QString jpegQuality;   // Text1
    QString jpegSmoothing; // Text2
    QString resizeHeight;  // CPH
    QString resizeWidth;   // CPW
    QString filterTime;    // slideshow transition, seconds
    QString delayTime;     // slideshow interval, seconds
    // The active wallpaper page (ActiveWallpaperPanel); check boxes are 0 clear, 1 ticked, 2 grey.
    qint32 randomBegin{};    // randombegin
    qint32 stretchPic{};     // stretchpic
    qint16 tranMethod{};     // row of the transition list, -1 none
    QString screenQuietPic;  // the page's static picture
    QString movieBackMusic;  // empty: none
    qint32 movieBackColor{}; // red + 256 green + 65536 blue
    QString movieChangeTime; // minutes between movies, 0 never
    qint16 scheme{};         // row of the scheme list, -1 none
    float regionTop{};       // the active region
    float regionWidth{};
    float regionLeft{};
    float regionHeight{};
    qint32 movieTrack{};      // MovieTrack
    qint16 lastStaticIndex{}; // the static list's row put on last in order

    QStringList staticList;
    QStringList slideList;
    QStringList movieList;

    bool operator==(const SettingsData &) const = default;
};

/*
 * Describes every band of the main window as data: the menu bar titles, pop-up menus, the standard
 * tool bar, side-bar pages and the tray menu. The list is built once on first use and kept for the
 * life of the program. The lookups find, captionOf and all walk it in declaration order, which
 * also sets the order in which ToolActions creates actions and side-bar pages.
 */
#include "toolband.h"

namespace
{

// The literals are UTF-8, so they are decoded as UTF-8 to keep the Chinese captions intact.
Tool t(const char *name, const char *caption)
{
    return {QString::fromUtf8(name), QString::fromUtf8(caption)};
}

// A tool with an empty name and caption marks a separator in every kind of band.
const Tool Separator{};

QList<ToolBand> makeBands()
{
    using K = ToolBand::Kind;
    // Tools kept in locals appear in several bands with the same caption, and so share one action.
    const Tool about = t("miHAbout", "关于Velisto...");
    const Tool desktop = t("Desktop", "桌面");
    const Tool goUp = t("Goup", "向上");
    const Tool add = t("Additem", "加入");
    const Tool remove = t("Delitem", "移除");
    const Tool go = t("Go", "应用设置");
    // One tool per site, all named miGWall, each with the site as its caption. ToolActions gives
    // each differing caption its own action.
    QList<Tool> greatWall;
    for (const char *site : {"http://wallpaper.example.org/", "http://desktop.example.org/",
                             "http://pictures.example.org/", "http://scenery.example.org/",
                             "http://gallery.example.org/"})
        greatWall << t("miGWall", site);

    // The order of bands matters. Each menu-bar title's suffix names its pop-up, so mnuGreatWall
    // opens popGreatWall. Desktop first appears in popEdit, so its action and captionOf take
    // popEdit's caption, while the side-bar buttons still show their own.
    return {
        {QStringLiteral("mnuMain"),
         K::MenuBar,
         {},
         {t("mnuFile", "文件(&F)"), t("mnuEdit", "编辑(&E)"), t("mnuGreatWall", "经典壁纸(&W)"),
          t("mnuHelp", "帮助(&H)")}},
        {QStringLiteral("popFile"),
         K::PopupMenu,
         {},
         {t("miFNew", "创建列表文件"), t("miFOpen", "打开列表文件"), Separator,
          t("miFSaveFile", "当前文件另存为..."), t("miFSearchFile", "文件查找..."),
          t("miFPicALl", "图片批量处理..."), t("miFPIcCHW", "改变图像大小..."),
          t("ToJPG", "图片类型转换为JPEG"), Separator, t("miFPassWord", "设置电脑卫士密码"),
          t("miFFighter", "启动电脑卫士"), Separator, t("miFStopWall", "停止更换壁纸"), Separator,
          t("miFExit", "关闭")}},
        {QStringLiteral("popEdit"),
         K::PopupMenu,
         {},
         {t("miEFileUp", "文件显示窗向上一级"), t("Desktop", "文件显示窗返回桌面"), Separator, add,
          remove, t("miESelectAll", "列表全选"), Separator, t("miEFileNext", "文件窗下一项"),
          t("miEFileLast", "文件窗上一项"), Separator, t("miEListNext", "列表下一项"),
          t("miEListLast", "列表上一个")}},
        {QStringLiteral("popHelp"),
         K::PopupMenu,
         {},
         {about, t("miHReadme", "使用说明"), t("miHShengMing", "软件声明"),
          t("miHWrite", "写信给我"), t("miHSoftHome", "软件主页"), t("miHE", "壁纸天地")}},
        {QStringLiteral("popGreatWall"), K::PopupMenu, {}, greatWall},
        {QStringLiteral("bar"),
         K::ToolBar,
         QStringLiteral("Standard"),
         {t("miFNew", "创建列表文件"), t("miFOpen", "打开列表文件"), Separator,
          t("miEFileNext", "文件窗下一项"), t("miEFileLast", "文件窗上一项"),
          t("miEListNext", "列表下一项"), t("miEListLast", "列表上一个"), Separator,
          t("miFPIcCHW", "改变图像大小..."), t("ToJPG", "图片类型转换为JPEG"),
          t("miFPicALl", "图片批量处理..."), t("miFSearchFile", "文件查找..."),
          t("miFSaveFile", "当前文件另存为..."), Separator, t("miFFighter", "启动电脑卫士"),
          Separator, t("miHSoftHome", "软件主页"), t("miHReadme", "使用说明")}},
        {QStringLiteral("WallSet"),
         K::SideBarPage,
         QStringLiteral("静态壁纸"),
         {desktop, goUp, add, remove, Separator, go}},
        {QStringLiteral("ActiveWall"),
         K::SideBarPage,
         QStringLiteral("动态壁纸"),
         {t("TimeChange", "花样更换壁纸"), t("MovieWall", "动画壁纸"), Separator, desktop, goUp,
          add, remove, Separator, go}},
        {QStringLiteral("Options"),
         K::SideBarPage,
         QStringLiteral("选项"),
         {t("WallSetFrame", "选项一"), t("ToJPGFrame", "选项二")}},
        {QStringLiteral("Systray"),
         K::PopupMenu,
         {},
         {about, t("miSet", "设置..."), t("WinNotRun", "不随系统自动启动"),
          t("WinRun", "随系统自动启动"), Separator, t("miExit", "退出")}},
    };
}

} // namespace

const QList<ToolBand> &ToolBand::all()
{
    // The static local is built once on first call. The list is never changed afterwards, so the
    // pointers that find returns stay valid.
    static const QList<ToolBand> bands = makeBands();
    return bands;
}

// Returns nullptr for a name no band has.
const ToolBand *ToolBand::find(const QString &name)
{
    for (const ToolBand &b : all())
        if (b.name == name)
            return &b;
    return nullptr;
}

// Band order, then tool order, decides which caption counts as the first appearance.
QString ToolBand::captionOf(const QString &toolName)
{
    for (const ToolBand &b : all())
        for (const Tool &tool : b.tools)
            if (tool.name == toolName)
                return tool.caption;
    return {};
}

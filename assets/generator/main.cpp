// Draws the program's sample wallpapers, sample Flash movie, icons and window skin into a folder.

#include "iconart.h"
#include "samplemovie.h"
#include "skinart.h"
#include "wallpaperart.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>

namespace
{

// Writing goes through QSaveFile, so a failed write leaves any existing file at the path
// unchanged. A quality of -1 keeps the writer's default, which is what the PNG calls use. Every
// failure is reported on stderr and returns false.
bool saveImage(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    QImageWriter writer(&file, format);
    writer.setQuality(quality);
    writer.setOptimizedWrite(true);
    if (!writer.write(image)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
        // Discarding the temporary file here keeps the earlier content of the target.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool saveBytes(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    // A short write counts as a failure, just like a failed open or commit; the || chain stops at
    // the first failure, so nothing is committed after one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool writeSkin(const QDir &out)
{
    if (!out.mkpath("skin")) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.filePath("skin")));
        return false;
    }
    const QDir skin(out.filePath("skin"));
    // Using &= means a failed file does not stop the rest: every image is still attempted, and the
    // result is false if any of them failed.
    bool ok = true;
    using SkinArt::Look;
    for (const Look look : {Look::Active, Look::Inactive}) {
        const QString prefix = look == Look::Active ? QStringLiteral("frame-active-")
                                                    : QStringLiteral("frame-inactive-");
        ok &= saveImage(SkinArt::leftBorder(look), skin.filePath(prefix + "left.png"), "png");
        ok &= saveImage(SkinArt::rightBorder(look), skin.filePath(prefix + "right.png"), "png");
        ok &= saveImage(SkinArt::title(look, false), skin.filePath(prefix + "title.png"), "png");
        ok &= saveImage(SkinArt::title(look, true), skin.filePath(prefix + "titlemax.png"), "png");
        ok &= saveImage(SkinArt::bottomBorder(look), skin.filePath(prefix + "bottom.png"), "png");
    }
    // The array index is the kind number titleButtonStrip takes, so each file name matches its
    // glyph.
    const char *kinds[] = {"close", "maximize", "minimize", "restore"};
    for (int kind = 0; kind < 4; ++kind) {
        ok &=
            saveImage(SkinArt::titleButtonStrip(kind),
                      skin.filePath(QStringLiteral("titlebutton-%1.png").arg(kinds[kind])), "png");
    }
    ok &= saveImage(SkinArt::pushButtonStrip(), skin.filePath("pushbutton.png"), "png");
    ok &= saveImage(SkinArt::checkBoxStrip(), skin.filePath("checkbox.png"), "png");
    ok &= saveImage(IconArt::programIcon(16), skin.filePath("frame-icon.png"), "png");
    return ok;
}

// The icon in the desktop's hicolor theme: every size a menu or a software centre asks for.
bool writeThemeIcons(const QDir &out)
{
    bool ok = true;
    // Thanks to &&, the icon is not saved when its size folder cannot be created; that size simply
    // counts as a failure.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        ok &= out.mkpath(folder) &&
              saveImage(IconArt::programIcon(size), out.filePath(folder + "/velisto.png"), "png");
    }
    ok &= out.mkpath("hicolor/scalable/apps") &&
          saveBytes(IconArt::programIconSvg(), out.filePath("hicolor/scalable/apps/velisto.svg"));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object lets the image writers find their format plugins.
    QCoreApplication app(argc, argv);
    // Two forms are accepted: one argument naming the output folder, or exactly "--icons" followed
    // by a theme folder. A lone "--icons" has argc 2, so it is taken as a folder name.
    const bool icons = argc == 3 && qstrcmp(argv[1], "--icons") == 0;
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n       %s --icons THEME-FOLDER\n", argv[0],
                     argv[0]);
        // Exit code 2 means wrong usage; 1 means a folder or file could not be written.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[icons ? 2 : 1]));
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Icon mode writes only the theme tree and none of the other assets.
    if (icons)
        return writeThemeIcons(out) ? 0 : 1;

    // The wallpapers are written as 1920 × 1080 JPEGs at quality 90 and named 1 to 3.
    const QSize wallpaper(1920, 1080);
    const int jpegQuality = 90;
    bool ok = true;
    ok &= saveImage(WallpaperArt::duskHills(wallpaper), out.filePath("1.jpg"), "jpeg", jpegQuality);
    ok &= saveImage(WallpaperArt::silkWaves(wallpaper), out.filePath("2.jpg"), "jpeg", jpegQuality);
    ok &=
        saveImage(WallpaperArt::starryNight(wallpaper), out.filePath("3.jpg"), "jpeg", jpegQuality);
    ok &= saveBytes(SampleMovie::make(), out.filePath("1.swf"));
    // Besides the theme sizes, the icon is also written at 64, 32 and 22 pixels next to the other
    // assets.
    ok &= saveImage(IconArt::programIcon(64), out.filePath("velisto.png"), "png");
    ok &= saveImage(IconArt::programIcon(32), out.filePath("velisto-32.png"), "png");
    ok &= saveImage(IconArt::programIcon(22), out.filePath("velisto-22.png"), "png");
    // The skin goes into its own "skin" subfolder of the output folder.
    ok &= writeSkin(out);
    return ok ? 0 : 1;
}

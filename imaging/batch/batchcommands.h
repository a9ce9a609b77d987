#pragma once

#include "conversionrules.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class BatchWindow;
class ConversionSettingsBoxes;
class ImageBox;
class PicView;
class Prompter;

// The main window's batch commands: "图片批量处理..." (miFPicALl) with the start button of C,
// "图片类型转换为JPEG" (ToJPG) and "改变图像大小..." (miFPIcCHW).
class BatchCommands : public QObject
{
    Q_OBJECT
public:
    // What the jobs need of the main window.
    struct MainWindowLink {
        // The file list's selection in the order it was made.
        std::function<QStringList()> selectedFiles;
        std::function<void(const QString &path)> addToList;
        // Gvbox1: its JPEG settings are the options page's; it keeps the last picture.
        ImageBox *imageBox = nullptr;
        // Shows or hides the main image box and List1 together.
        std::function<void(bool shown)> setPreviewShown;
        // FitPreviewPicture of the main window.
        std::function<void()> fitPreview;
        std::function<void()> refreshFileView;
        std::function<void()> show;
    };

    BatchCommands(Prompter &prompter, PicView &viewer, BatchWindow &window,
                  ConversionSettingsBoxes &sizes, MainWindowLink link, QObject *parent = nullptr);

    // Opens the batch window with the viewer behind it, or asks for a selection first
    // (miFPicALl).
    void openBatchWindow();
    // Runs the chosen effect over the selected files, each written as a NEW2 copy and added
    // to the wallpaper list (the start button of C).
    void runBatch();
    // Writes a JPEG copy (NEW3) of each selected file and adds it to the wallpaper list (ToJPG).
    void convertToJpeg();
    // Writes a JPEG copy (NEW1) of each selected file at the size of the settings and adds it
    // to the wallpaper list (miFPIcCHW).
    void resizePictures();

    static QString noSelectionForEffects()
    {
        return QStringLiteral("请现在文件浏览窗中选取要批量处理的图像！");
    }
    static QString noSelectionForResize()
    {
        return QStringLiteral("请在文件浏览窗中正确选取要更改大小的文件！");
    }
    static QString noSelectionForJpeg()
    {
        return QStringLiteral("请在文件浏览窗中选中要转换成JPEG的文件！");
    }
    static QString noSizeMessage() { return QStringLiteral("请正确设置更改图像大小设置"); }
    static QString settingsTitle() { return QStringLiteral("先进行设置"); }
    static QString batchFailedMessage() { return QStringLiteral("打开文件错误！"); }
    static QString conversionFailedMessage() { return QStringLiteral("打开图像文件错误！"); }
    static QString tooLargeMessage()
    {
        return QStringLiteral("更改后的图像太大：宽和高都不能超过32767像素！");
    }
    static QString convertingCaption() { return QStringLiteral("转换中"); }

private:
    // Writes the tagged JPEG copies with the progress window up, then finishes.
    void runConversion(const QStringList &paths, const QString &tag,
                       const std::optional<ConversionRules::Resize> &size);
    void finishConversion();

    Prompter &m_prompter;
    PicView &m_viewer;
    BatchWindow &m_window;
    ConversionSettingsBoxes &m_sizes;
    MainWindowLink m_link;
};

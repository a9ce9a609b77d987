#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class Prompter;

// The three buttons of the active-wallpaper options: the movie's background colour, the static
// picture and the background music. Each asks through the prompter and checks what it got.
class OptionsChooser
{
public:
    // What the main window lends: its image box and its hidden media player.
    struct Hooks {
        std::function<void(const QImage &picture, QSize pictureSize)> showPicture;
        // Hands a file to the media player and returns the file name it then reports, which
        // is empty when the player refused the file.
        std::function<QString(const QString &path)> openMusic;
        std::function<void()> stopMusic;
        // The largest size worth decoding for the image box; invalid for the picture's own.
        QSize pictureLimit;
    };

    OptionsChooser(Prompter &prompter, Hooks hooks);

    static QString fileFilter();
    static QString cannotOpenMessage();
    static QString lineBreakMessage()
    {
        return QStringLiteral("文件路径含换行符，无法保存到设置中，仍用原来的文件！");
    }

    // Colour number: red + 256 * green + 65536 * blue.
    static qint32 colourNumber(const QColor &colour);
    static QColor colour(qint32 number);

    // The chosen colour number; nothing when the dialog was cancelled.
    std::optional<qint32> chooseBackColour(qint32 current) const;
    // The text the field then holds: the chosen path, or empty when the file cannot be used
    // (after a message). Nothing when the dialog was cancelled or the path holds a line break
    // (after a message): the field stays as it is.
    std::optional<QString> choosePicture(const QString &current) const;
    std::optional<QString> chooseMusic(const QString &current) const;

private:
    std::optional<QString> chooseFile(const QString &current) const;

    Prompter &m_prompter;
    Hooks m_hooks;
};

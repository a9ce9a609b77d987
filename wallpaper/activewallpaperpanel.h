#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RegionEditor;

// The settings page of the active wallpaper: the scheme, the static picture and music, the
// active region, the movie options and the slideshow's transition and times. Its controls keep
// the names the settings file and the page writer use.
class ActiveWallpaperPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ActiveWallpaperPanel(QWidget *parent = nullptr);

    QComboBox *combo1;         // scheme
    QLineEdit *screenQuietPic; // static picture
    QPushButton *hlbPanel4;    // browse for the static picture
    QLineEdit *movieBackMusic; // background music
    QPushButton *hlbPanel1;    // browse for the music
    RegionEditor *picture1;    // active region
    QCheckBox *movieTrack;
    QLineEdit *movieChangeTime; // minutes
    QPushButton *command1;      // movie background colour
    QLabel *pBackColor;         // colour swatch
    QLineEdit *filtertime;      // seconds
    QLineEdit *delaytime;       // seconds
    QCheckBox *randombegin;
    QCheckBox *stretchpic;
    QComboBox *tranmethod;

    static QStringList schemeNames();
    static QStringList transitionNames();

    // Paints the swatch with a colour number (red + 256 green + 65536 blue).
    void setBackColor(qint32 colour);
};

#pragma once

#include "activepagesettings.h"
#include "optionschooser.h"

#include <QWidget>

#include <memory>

class SkinnedCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class Prompter;
class RegionEditor;
class SkinnedButton;

// The settings page of the active wallpaper: the scheme, the static picture and music, the
// active region, the movie options and the slideshow's transition and times. Its controls keep
// the names the settings file and the page writer use as their object names.
class ActiveWallpaperPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ActiveWallpaperPanel(QWidget *parent = nullptr);
    ~ActiveWallpaperPanel() override;

    QComboBox *schemeList;           // Combo1
    QLineEdit *staticPicture;        // ScreenQuietPic: the whole screen's picture in some schemes
    SkinnedButton *browsePicture;    // HLBPanel4
    QLineEdit *backgroundMusic;      // MovieBackMusic
    SkinnedButton *browseMusic;      // HLBPanel1
    RegionEditor *regionEditor;      // Picture1: the active region
    SkinnedCheckBox *movieControls;  // MovieTrack: the player shows its track and buttons
    QLineEdit *movieInterval;        // MovieChangeTime: minutes between movies, 0 never
    SkinnedButton *backColourButton; // Command1: chooses the movie background colour
    QLabel *backColourSwatch;        // PBackColor
    QLineEdit *transitionTime;       // filtertime: seconds a transition takes
    QLineEdit *slideInterval;        // delaytime: seconds between pictures
    SkinnedCheckBox *randomStart;    // randombegin: the slideshow starts at a random picture
    SkinnedCheckBox *fillRegion;     // stretchpic: pictures always fill their area
    QComboBox *transitionList;       // tranmethod

    static QStringList schemeNames();
    static QStringList transitionNames();

    // Paints the swatch with a colour number (red + 256 green + 65536 blue).
    void setBackColor(qint32 colour);
    qint32 backColor() const { return m_backColor; }

    // What the three buttons ask through and hand their files to. Until this is called the
    // buttons do nothing.
    void setServices(Prompter &prompter, OptionsChooser::Hooks hooks);

    // What the active page takes from this page.
    ActivePageSettings pageSettings() const;

    // The movie interval in force: while the field is being edited, the text it had before.
    QString movieIntervalInForce() const;
    Scheme scheme() const;
    // Row of the transition whose name the editable list shows; -1 when the text names none.
    int transitionRow() const;

Q_SIGNALS:
    // The user chose a new movie background colour (a colour number); the swatch shows it.
    void backColorChosen(qint32 colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseBackColour();
    void choosePicture();
    void chooseMusic();

    std::unique_ptr<OptionsChooser> m_chooser;
    qint32 m_backColor = 0xFFFFFF;
    bool m_editingInterval = false;
    QString m_intervalInForce;
};

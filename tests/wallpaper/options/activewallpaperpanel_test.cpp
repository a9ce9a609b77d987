/*
 * Drives a shown ActiveWallpaperPanel with synthesized focus, key and mouse events. A
 * ScriptedPrompter answers its dialogs and records what was shown, and the OptionsChooser hooks
 * record pictures shown, music opened and music stopped. The tests cover how typed fields are
 * checked on leaving, mouse hit areas, the colour button, the browse buttons and their refusals,
 * file names with line breaks, and a MovieTimer reading the interval in force while it is being
 * retyped. They also cover controls lying inside their group box borders.
 */
#include "callbacksources.h"
#include "mouse.h"

#include "chrome/skinnedbutton.h"
#include "tests/support/scriptedprompter.h"
#include "wallpaper/activewallpaperpanel.h"
#include "wallpaper/movietimer.h"
#include "wallpaper/optionschooser.h"
#include "wallpaper/regioneditor.h"

#include <QStyle>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

#include "chrome/skinnedcheckbox.h"
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>
#include <ostream>
#include <tuple>

namespace
{

// Sends the event straight to the field, with no window system focus change.
void focusIn(QLineEdit *field)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &in);
}

// The reason matters: a popup reason does not count as leaving the field.
void leave(QLineEdit *field, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(field, &out);
}

// Key code 0 with text, so the line edit inserts each character as typed text.
void typeKeys(QLineEdit *field, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
    }
}

// Goes into the field, replaces its text by typing and leaves it.
void retype(QLineEdit *field, const QString &text)
{
    // Selecting all and pressing Backspace empties the field first, so the text passes through ""
    // before the new characters arrive.
    focusIn(field);
    field->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &erase);
    typeKeys(field, text);
    leave(field);
}

class PanelTest : public testing::Test
{
protected:
    // The music hook accepts only ".wav" paths; the empty string it returns for any other path
    // stands for the player refusing the file. Services are set before the panel is shown.
    void SetUp() override
    {
        OptionsChooser::Hooks hooks;
        hooks.showPicture = [this](const QImage &picture, QSize) { shownPictures << picture; };
        hooks.openMusic = [this](const QString &path) {
            opened << path;
            return path.endsWith(QStringLiteral(".wav")) ? path : QString();
        };
        hooks.stopMusic = [this] { ++stops; };
        panel.setServices(prompter, hooks);
        panel.show();
    }

    ActiveWallpaperPanel panel;
    ScriptedPrompter prompter;
    QList<QImage> shownPictures;
    QStringList opened;
    int stops = 0;
};

// One retyped field and the text it should hold once left.
struct Typed {
    const char *field; // object name
    const char *text;  // UTF-8
    const char *kept;
};

void PrintTo(const Typed &v, std::ostream *os)
{
    *os << v.field << " \"" << v.text << '"';
}

class TypedFields : public PanelTest, public testing::WithParamInterface<Typed>
{
};

// The field starts from a known "1" so that only the retyped text decides the outcome. A rejected
// value is silently reset to the field's default, with no message.
TEST_P(TypedFields, AreCheckedWhenLeft)
{
    const Typed &t = GetParam();
    auto *field = panel.findChild<QLineEdit *>(QString::fromLatin1(t.field));
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("1"));
    retype(field, QString::fromUtf8(t.text));
    EXPECT_EQ(field->text(), QString::fromUtf8(t.kept));
    EXPECT_TRUE(prompter.shown.isEmpty()) << "a field check shows no message";
}

// Rejected text resets delaytime to 10, filtertime to 3 and MovieChangeTime to 0. Values above a
// day (86401), Chinese numerals, full-width digits and a trailing ideographic space are all
// rejected.
INSTANTIATE_TEST_SUITE_P(
    ActiveWallpaperPanel, TypedFields,
    testing::Values(Typed{"delaytime", "600", "600"}, Typed{"delaytime", "2.5", "2.5"},
                    Typed{"delaytime", "abc", "10"}, Typed{"delaytime", "40000", "40000"},
                    Typed{"delaytime", "86401", "10"}, Typed{"filtertime", "2\u3000", "3"},
                    Typed{"delaytime", "十", "10"}, Typed{"delaytime", "0", "10"},
                    Typed{"filtertime", "0", "0"}, Typed{"filtertime", "11", "3"},
                    Typed{"filtertime", "99999999999999999999", "3"},
                    Typed{"filtertime", "１", "3"}, Typed{"MovieChangeTime", "5", "5"},
                    Typed{"MovieChangeTime", "32768", "32768"},
                    Typed{"MovieChangeTime", "2.5", "2.5"}, Typed{"MovieChangeTime", "三十", "0"}));

// childAt at each field's centre must be the field itself, so no caption widget overlaps where a
// click lands.
TEST_F(PanelTest, FieldsUnderTheirCaptionsTakeTheMouse)
{
    for (QWidget *field :
         {static_cast<QWidget *>(panel.transitionTime), static_cast<QWidget *>(panel.slideInterval),
          static_cast<QWidget *>(panel.movieInterval)}) {
        const QPoint centre = field->mapTo(&panel, field->rect().center());
        EXPECT_EQ(panel.childAt(centre), field) << field->objectName().toStdString();
    }
}

// A popup focus reason leaves "abc" unchecked; leaving by the mouse checks it and resets it to 10.
TEST_F(PanelTest, AMenuOpeningDoesNotLeaveTheField)
{
    panel.slideInterval->setText(QStringLiteral("abc"));
    leave(panel.slideInterval, Qt::PopupFocusReason);
    EXPECT_EQ(panel.slideInterval->text(), QStringLiteral("abc"));
    leave(panel.slideInterval, Qt::MouseFocusReason);
    EXPECT_EQ(panel.slideInterval->text(), QStringLiteral("10"));
}

// The stored value keeps blue in the high byte and red in the low byte, so 0x12, 0x34, 0x56
// becomes 0x563412. Green 0x00FF00 reads the same either way, which is why the dialog opens on
// "#00ff00".
TEST_F(PanelTest, ColourButtonPaintsTheSwatchAndCancelKeepsTheColour)
{
    QList<qint32> chosen;
    QObject::connect(&panel, &ActiveWallpaperPanel::backColorChosen,
                     [&](qint32 c) { chosen << c; });
    panel.setBackColor(0x00FF00); // green, as loaded from the settings

    prompter.colors = {QColor(0x12, 0x34, 0x56), std::nullopt};
    Mouse::click(panel.backColourButton);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("#00ff00")) << "opens on the current colour";
    EXPECT_EQ(panel.backColor(), 0x563412);
    EXPECT_EQ(chosen, QList<qint32>{0x563412});
    EXPECT_EQ(panel.backColourSwatch->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(panel.backColourSwatch->grab().toImage().pixel(20, 15), qRgb(0x12, 0x34, 0x56));

    // The second scripted answer is a cancel, so the colour and the signal count stay as they
    // were.
    Mouse::click(panel.backColourButton);
    EXPECT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(panel.backColor(), 0x563412);
    EXPECT_EQ(chosen.size(), 1);
}

struct Browse {
    const char *what;
    bool music;                         // HLBPanel1, else HLBPanel4
    std::optional<const char *> answer; // file name in the test folder; nothing: cancel
    bool kept;                          // the field then holds the chosen path
    bool refused;                       // the field is emptied after "文件无法打开！"
};

void PrintTo(const Browse &v, std::ostream *os)
{
    *os << v.what;
}

class BrowseButtons : public PanelTest, public testing::WithParamInterface<Browse>
{
};

// Only sunset.png is a real image; the other three files hold plain text under their names.
TEST_P(BrowseButtons, PutTheFileInItsFieldOnlyWhenItCanBeUsed)
{
    const Browse &b = GetParam();
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("sunset.png"))));
    for (const char *name : {"notes.jpg", "song.wav", "noise.mp3"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not what its name says");
    }

    QLineEdit *field = b.music ? panel.backgroundMusic : panel.staticPicture;
    field->setText(QStringLiteral("/old/choice"));
    const QString path = b.answer ? dir.filePath(QString::fromLatin1(*b.answer)) : QString();
    prompter.inputs = {b.answer ? std::optional<QString>(path) : std::nullopt};
    Mouse::click(b.music ? panel.browseMusic : panel.browsePicture);

    ASSERT_FALSE(prompter.shown.isEmpty());
    const ScriptedPrompter::Shown &dialog = prompter.shown.front();
    EXPECT_EQ(dialog.kind, ScriptedPrompter::Shown::Kind::OpenFile);
    // Both browse buttons show the same filter string and open on the field's current text.
    EXPECT_EQ(dialog.filter, QStringLiteral("图像文件 (*)"));
    EXPECT_EQ(dialog.defaultText, QStringLiteral("/old/choice"));

    // A cancel keeps the old text, a usable file replaces it, and a refused file empties the
    // field.
    const QString expected = !b.answer ? QStringLiteral("/old/choice") : b.kept ? path : QString();
    EXPECT_EQ(field->text(), expected);
    EXPECT_EQ(prompter.messages(),
              b.refused ? QStringList{QStringLiteral("文件无法打开！")} : QStringList{});
    if (b.music) {
        EXPECT_EQ(opened, b.answer ? QStringList{path} : QStringList{});
        // A music file the player took is stopped at once, so stops counts 1 only when the file
        // was kept.
        EXPECT_EQ(stops, b.kept ? 1 : 0) << "a file the player took is stopped at once";
        EXPECT_TRUE(shownPictures.isEmpty());
    } else {
        ASSERT_EQ(shownPictures.size(), b.kept ? 1 : 0);
        if (b.kept) {
            // The red pixel shows that the decoded file itself was passed to the picture hook.
            EXPECT_EQ(shownPictures[0].pixel(5, 5), qRgb(255, 0, 0));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ActiveWallpaperPanel, BrowseButtons,
    testing::Values(Browse{"picture", false, "sunset.png", true, false},
                    Browse{"picture that is text", false, "notes.jpg", false, true},
                    Browse{"picture that is gone", false, "missing.png", false, true},
                    Browse{"picture dialog cancelled", false, std::nullopt, false, false},
                    Browse{"music", true, "song.wav", true, false},
                    Browse{"music the player refuses", true, "noise.mp3", false, true},
                    Browse{"music dialog cancelled", true, std::nullopt, false, false}),
    [](const testing::TestParamInfo<Browse> &info) { return std::to_string(info.index); });

// A path holding "\n" or "\r" is refused before it is opened or shown, and the field keeps its old
// text.
TEST_F(PanelTest, BrowsedFilesWithALineBreakLeaveTheFieldAsItWas)
{
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString pictureFile = dir.filePath(QStringLiteral("new\nline.png"));
    ASSERT_TRUE(picture.save(pictureFile, "PNG"));
    const QString musicFile = dir.filePath(QStringLiteral("song\r.wav"));
    for (const auto &[field, button, file] :
         {std::tuple{panel.staticPicture, panel.browsePicture, pictureFile},
          std::tuple{panel.backgroundMusic, panel.browseMusic, musicFile}}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // Cleared each time so that each pass checks only its own message.
        prompter.shown.clear();
        field->setText(QStringLiteral("/old/choice"));
        prompter.inputs = {std::optional<QString>(file)};
        Mouse::click(button);
        EXPECT_EQ(field->text(), QStringLiteral("/old/choice"));
        EXPECT_EQ(prompter.messages(), QStringList{OptionsChooser::lineBreakMessage()});
    }
    EXPECT_TRUE(shownPictures.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

// Twenty minutes are counted with an interval of 30. While the field is being edited,
// movieIntervalInForce stays "30", so the tick taken with "4" typed does not fire even though the
// count of 20 is past 4. After leaving, 45 is in force, and 25 more minutes make 45, so there is
// exactly one apply.
TEST_F(PanelTest, TimerCountsWithTheIntervalInForceWhileItIsRetyped)
{
    QList<ListKind> applied;
    CallbackSources sources{[&] { return panel.movieIntervalInForce(); },
                            [&] { return panel.scheme(); }, [] { return ListKind::Slideshow; },
                            [&](ListKind list) { applied << list; }};
    MovieTimer timer(sources);
    panel.movieInterval->setText(QStringLiteral("30"));
    for (int i = 0; i < 20 * 60; ++i)
        timer.tick();

    // "30" becomes "45" by way of "" and "4": the count of 20 passes 4 meanwhile.
    focusIn(panel.movieInterval);
    panel.movieInterval->selectAll();
    typeKeys(panel.movieInterval, QStringLiteral("4"));
    EXPECT_EQ(panel.movieIntervalInForce(), QStringLiteral("30"));
    timer.tick();
    typeKeys(panel.movieInterval, QStringLiteral("5"));
    leave(panel.movieInterval);
    EXPECT_EQ(panel.movieIntervalInForce(), QStringLiteral("45"));
    EXPECT_TRUE(applied.isEmpty());

    for (int i = 0; i < 25 * 60; ++i)
        timer.tick();
    EXPECT_EQ(applied, QList<ListKind>{ListKind::Slideshow});
}

// start() runs tick() from the timer's own clock, here every millisecond, so one minute of ticks
// takes about 60 ms. The apply callback ends the loop.
TEST(MovieTimerClock, ReappliesThroughTheCallbackOnItsOwnTimer)
{
    QEventLoop loop;
    QList<ListKind> applied;
    CallbackSources sources{[] { return QStringLiteral("1"); },
                            [] { return Scheme::MovieWithSlideshowRegion; },
                            [] { return ListKind::Movie; },
                            [&](ListKind list) {
                                applied << list;
                                loop.quit();
                            }};
    MovieTimer timer(sources);
    timer.start(std::chrono::milliseconds(1));
    EXPECT_TRUE(timer.isActive());
    QTimer::singleShot(20000, &loop, &QEventLoop::quit); // only a guard against a hang
    loop.exec();
    timer.stop();
    EXPECT_EQ(applied, QList<ListKind>{ListKind::Movie});
}

// Fills every control so the layout is checked with real content. transitionRow is the current
// row, and it becomes -1 once edit text is set by hand.
TEST_F(PanelTest, ControlsLieInsideTheirFrames)
{
    panel.schemeList->setCurrentIndex(1);
    panel.staticPicture->setText(QStringLiteral("/usr/share/velisto/3.jpg"));
    panel.movieInterval->setText(QStringLiteral("0"));
    panel.transitionTime->setText(QStringLiteral("3"));
    panel.slideInterval->setText(QStringLiteral("10"));
    panel.movieControls->setValue(1);
    panel.randomStart->setValue(1);
    panel.fillRegion->setValue(1);
    panel.transitionList->setCurrentIndex(1);
    panel.setBackColor(0);
    EXPECT_EQ(panel.transitionRow(), 1);
    panel.transitionList->setEditText(QStringLiteral("水平"));
    EXPECT_EQ(panel.transitionRow(), -1);
    panel.transitionList->setCurrentIndex(24);

    const QList<QGroupBox *> frames = panel.findChildren<QGroupBox *>();
    EXPECT_EQ(frames.size(), 3);
    for (const QGroupBox *frame : frames) {
        EXPECT_TRUE(panel.rect().contains(frame->geometry())) << frame->objectName().toStdString();
        // Inside the drawn border, not on it: below the title and the line drawn under it.
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, frame);
        // One pixel in from the sides and bottom, and from three pixels below the title's bottom.
        const QRect inside = frame->rect().adjusted(1, title.bottom() + 3, -1, -1);
        for (const QWidget *w : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(inside.contains(w->geometry()))
                << w->objectName().toStdString() << " in " << frame->objectName().toStdString()
                << " at y " << w->y() << ", title down to y " << title.bottom();
    }
    EXPECT_EQ(panel.regionEditor->parentWidget()->objectName(), QStringLiteral("Frame12"));

    // Resized to hold every child with a 16-pixel margin. When VELISTO_OPTIONS_SHOT names a file,
    // a picture of the panel is saved there.
    panel.resize(panel.childrenRect().bottomRight().x() + 16,
                 panel.childrenRect().bottomRight().y() + 16);
    if (const QByteArray shot = qgetenv("VELISTO_OPTIONS_SHOT"); !shot.isEmpty()) {
        EXPECT_TRUE(panel.grab().save(QString::fromLocal8Bit(shot)));
    }
}

} // namespace

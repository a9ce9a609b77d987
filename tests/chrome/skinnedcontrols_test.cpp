/*
 * Checks the skinned title buttons, push buttons and check boxes by moving the display's real
 * pointer and reading back each control's face index and signals. Each test shows the control in a
 * real window, waits for it to be exposed, then polls with waitFor, because pointer events arrive
 * asynchronously. A check box's faces are four apart per value: value v rests at 4v, hovers at
 * 4v+1 and is pressed at 4v+2, and a disabled checked box shows 7.
 */
#include "tests/support/eventcounter.h"
#include "tests/support/pointer.h"
#include "tests/support/waitfor.h"

#include "chrome/skinimages.h"
#include "chrome/skinnedbutton.h"
#include "chrome/skinnedcheckbox.h"
#include "chrome/titlebutton.h"

#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// This point is on the screen but outside every host window, which starts at (300, 300), so
// parking the pointer here hovers no control.
const QPoint farAway(5, 5);

// A plain window holding one control at (20, 20), shown on the test's own display.
struct Host {
    explicit Host(QWidget *control)
    {
        window.setGeometry(300, 300, 300, 120);
        control->setParent(&window);
        window.show();
        // Parks the pointer away from the control, so each test starts from the rest face whatever
        // an earlier test left under the pointer.
        Pointer::moveTo(farAway);
    }

    bool ready()
    {
        // Pointer input only reaches the control once the native window exists and is exposed.
        // Returns false when waitFor gives up.
        return waitFor(
            [this] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    }

    QWidget window;
};

// TitleButton is tried before SkinnedButton, and anything that is neither is taken to be a
// SkinnedCheckBox.
int faceOf(QWidget *control)
{
    if (auto *title = qobject_cast<TitleButton *>(control))
        return title->face();
    if (auto *button = qobject_cast<SkinnedButton *>(control))
        return button->face();
    return qobject_cast<SkinnedCheckBox *>(control)->face();
}

// One parameter row: a factory for a fresh, unparented control, plus the face indices expected at
// rest, under the pointer, and with button 1 held.
struct Faces {
    const char *name;
    std::function<QWidget *()> make;
    int rest, hover, pressed;
};

// Lets gtest print a row by its name rather than as raw bytes.
void PrintTo(const Faces &f, std::ostream *out)
{
    *out << f.name;
}

class ControlFaces : public testing::TestWithParam<Faces>
{
};

// Hover, press, and leaving with the button still held: each shows its face, leaving
// brings the rest face back and raises MouseOut, and a release outside is no click.
TEST_P(ControlFaces, FollowHoverPressAndLeave)
{
    const Faces f = GetParam();
    // A fresh control is made for each run, and Host's window takes ownership of it through
    // setParent.
    QWidget *control = f.make();
    // Keeps the size the factory chose and only places the control at (20, 20).
    control->setGeometry(20, 20, control->width(), control->height());
    Host host(control);
    ASSERT_TRUE(host.ready());
    int mouseOuts = 0, clicks = 0;
    // Each type has its own signals, so the counters are connected per type.
    if (auto *t = qobject_cast<TitleButton *>(control)) {
        QObject::connect(t, &TitleButton::mouseOut, [&] { ++mouseOuts; });
        QObject::connect(t, &TitleButton::clicked, [&] { ++clicks; });
    } else if (auto *b = qobject_cast<SkinnedButton *>(control)) {
        QObject::connect(b, &SkinnedButton::mouseOut, [&] { ++mouseOuts; });
        QObject::connect(b, &SkinnedButton::clicked, [&] { ++clicks; });
    } else if (auto *c = qobject_cast<SkinnedCheckBox *>(control)) {
        QObject::connect(c, &SkinnedCheckBox::mouseOut, [&] { ++mouseOuts; });
        QObject::connect(c, &SkinnedCheckBox::clicked, [&] { ++clicks; });
    }
    EXPECT_EQ(faceOf(control), f.rest);
    // Enters near the left edge first and then moves to the centre, so the control sees both the
    // entry and a move inside it.
    ASSERT_TRUE(Pointer::moveTo(control->mapToGlobal(QPoint(5, control->height() / 2))));
    ASSERT_TRUE(Pointer::moveTo(control->mapToGlobal(control->rect().center())));
    EXPECT_TRUE(waitFor([&] { return faceOf(control) == f.hover; })) << faceOf(control);
    ASSERT_TRUE(Pointer::press());
    EXPECT_TRUE(waitFor([&] { return faceOf(control) == f.pressed; })) << faceOf(control);

    // This point is 30 px past the control's right edge but still inside the 300 px wide host
    // window.
    const QPoint right = control->mapToGlobal(QPoint(control->width() + 30, 5));
    ASSERT_TRUE(Pointer::moveTo(right));
    // Leaving with the button still held must raise exactly one mouseOut and bring back the rest
    // face.
    EXPECT_TRUE(waitFor([&] { return mouseOuts == 1 && faceOf(control) == f.rest; }))
        << faceOf(control);
    // Counting starts here, so only the coming release is seen, and it is expected on the control
    // itself. Waiting for it makes the click count be checked only after the release was handled.
    EventCounter released(control, QEvent::MouseButtonRelease);
    ASSERT_TRUE(Pointer::release());
    ASSERT_TRUE(waitFor([&] { return released.count() == 1; }));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(faceOf(control), f.rest);
    EXPECT_EQ(mouseOuts, 1);
}

// Makes an unparented check box sized to its hint. Values 0, 1 and 2 give the unchecked, checked
// and grayed rows below.
QWidget *checkBox(int value)
{
    auto *box = new SkinnedCheckBox(QStringLiteral("保留原文件"));
    box->setValue(value);
    box->resize(box->sizeHint());
    return box;
}

// Makes an unparented push button of a fixed 90 x 26 size. State 1 is the marked row, whose rest
// face is 4 instead of 0.
QWidget *pushButton(int state)
{
    auto *button = new SkinnedButton(QStringLiteral("确定"));
    button->setState(state);
    button->resize(90, 26);
    return button;
}

// Row names become test names, so each must be unique. The check box rows follow 4 × value plus 0,
// 1 or 2: for example, checked gives 4, 5 and 6.
INSTANTIATE_TEST_SUITE_P(
    Every, ControlFaces,
    testing::Values(Faces{"close", [] { return new TitleButton(TitleButton::Close); }, 0, 1, 2},
                    Faces{"restore", [] { return new TitleButton(TitleButton::Restore); }, 0, 1, 2},
                    Faces{"button", [] { return pushButton(0); }, 0, 3, 1},
                    Faces{"marked", [] { return pushButton(1); }, 4, 3, 1},
                    Faces{"unchecked", [] { return checkBox(0); }, 0, 1, 2},
                    Faces{"checked", [] { return checkBox(1); }, 4, 5, 6},
                    Faces{"grayed", [] { return checkBox(2); }, 8, 9, 10}),
    [](const testing::TestParamInfo<Faces> &info) { return std::string(info.param.name); });

TEST(SkinnedButton, ClickRaisesClickedAndTheAccessKeyToo)
{
    // The & before O makes O the access key, which the second half of the test triggers with
    // alt+o.
    auto *button = new SkinnedButton(QStringLiteral("确定(&O)"));
    button->setGeometry(20, 20, 90, 26);
    Host host(button);
    ASSERT_TRUE(host.ready());
    int clicks = 0;
    QObject::connect(button, &SkinnedButton::clicked, [&] { ++clicks; });
    // The && keeps the click from running when the move failed.
    ASSERT_TRUE(Pointer::moveTo(button->mapToGlobal(QPoint(45, 13))) && Pointer::click());
    EXPECT_TRUE(waitFor([&] { return clicks == 1; }));
    EXPECT_EQ(button->face(), 0);

    // The private display has no window manager, so nothing activates the window on its own, and
    // keyboard input goes to the active window.
    host.window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return host.window.isActiveWindow(); }));
    ASSERT_TRUE(Pointer::run({QStringLiteral("key"), QStringLiteral("alt+o")}));
    EXPECT_TRUE(waitFor([&] { return clicks == 2; }));
}

TEST(SkinnedButton, FaceIsNineSlicedFromItsCell)
{
    auto *button = new SkinnedButton;
    button->setGeometry(20, 20, 70, 40);
    Host host(button);
    ASSERT_TRUE(host.ready());
    // Cell 0 of the pushbutton strip, 18 x 21, is the source that the 70 x 40 face is stretched
    // from.
    const QImage cell = SkinImages::cell(QStringLiteral("pushbutton"), QSize(18, 21), 0);
    ASSERT_FALSE(cell.isNull());
    // Rendered at one device pixel a pixel, whatever the screen's scale.
    QImage face(70, 40, QImage::Format_ARGB32);
    face.fill(Qt::white);
    // render paints at the image's own pixel size, so face pixels map one to one onto the 70 x 40
    // widget.
    button->render(&face);
    // Opaque corner pixels stay where they are; edges and centre keep their colours when
    // stretched.
    for (const QPoint p : {QPoint(1, 1), QPoint(2, 0), QPoint(0, 2), QPoint(2, 2)}) {
        // Checks the top-left corner as is. The next two checks mirror x onto the last column (69
        // in the face, 17 in the cell) and y onto the last row (39 and 20), covering the top-right
        // and bottom-left corners.
        EXPECT_EQ(face.pixel(p), cell.pixel(p));
        EXPECT_EQ(face.pixel(69 - p.x(), p.y()), cell.pixel(17 - p.x(), p.y()));
        EXPECT_EQ(face.pixel(p.x(), 39 - p.y()), cell.pixel(p.x(), 20 - p.y()));
    }
    // The border is 3 px wide, so x from 3 to 66 is the stretched top and bottom edge, all copied
    // from the cell's middle column 9.
    for (int x = 3; x < 67; ++x) {
        EXPECT_EQ(face.pixel(x, 0), cell.pixel(9, 0));
        EXPECT_EQ(face.pixel(x, 39), cell.pixel(9, 20));
    }
    // Rows 3 to 36 of the left edge all take the cell's row 10, the middle of its 21 rows.
    for (int y = 3; y < 37; ++y)
        EXPECT_EQ(face.pixel(0, y), cell.pixel(0, 10));
    // The centre keeps the cell's rows 3 and 17, three rows in from its top and bottom, just as
    // rows 3 and 36 are in the face.
    EXPECT_EQ(face.pixel(35, 3), cell.pixel(9, 3));
    EXPECT_EQ(face.pixel(35, 36), cell.pixel(9, 17));
}

struct Toggle {
    int from, to;
};

void PrintTo(const Toggle &t, std::ostream *out)
{
    *out << t.from << " to " << t.to;
}

class CheckBoxClick : public testing::TestWithParam<Toggle>
{
};

TEST_P(CheckBoxClick, RaisesClickBeforeTheValueTurns)
{
    const Toggle t = GetParam();
    // checkBox returns a QWidget *, but the object is a SkinnedCheckBox.
    auto *box = static_cast<SkinnedCheckBox *>(checkBox(t.from));
    box->move(20, 20);
    Host host(box);
    ASSERT_TRUE(host.ready());
    int seenInClick = -1, changedTo = -1;
    // Reads the value from inside the clicked handler. It must still be the old value, which shows
    // that clicked fires before the value turns.
    QObject::connect(box, &SkinnedCheckBox::clicked, [&] { seenInClick = box->value(); });
    QObject::connect(box, &SkinnedCheckBox::valueChanged, [&](int v) { changedTo = v; });
    // On the caption, well away from the box: the whole control takes the click.
    ASSERT_TRUE(Pointer::moveTo(box->mapToGlobal(QPoint(box->width() - 10, box->height() / 2))));
    ASSERT_TRUE(Pointer::click());
    // changedTo stays -1 until valueChanged fires, so this waits for the whole click to be
    // handled.
    ASSERT_TRUE(waitFor([&] { return changedTo != -1; }));
    EXPECT_EQ(seenInClick, t.from);
    EXPECT_EQ(changedTo, t.to);
    EXPECT_EQ(box->value(), t.to);
    // The expected face is the new value's rest face, 4 × to: 0 for unchecked and 4 for checked.
    EXPECT_EQ(box->face(), 4 * t.to);
}

// The grayed value 2 turns to 0, not to 1. The test names come out as From0, From1 and From2.
INSTANTIATE_TEST_SUITE_P(Values, CheckBoxClick,
                         testing::Values(Toggle{0, 1}, Toggle{1, 0}, Toggle{2, 0}),
                         [](const testing::TestParamInfo<Toggle> &info) {
                             return "From" + std::to_string(info.param.from);
                         });

TEST(SkinnedCheckBox, RefusesValuesOutsideItsThree)
{
    SkinnedCheckBox box;
    box.setValue(2);
    // Each out-of-range value must be ignored, leaving the last good value 2 and its face 8 (4 ×
    // 2). The box is never shown, so hover cannot shift the face.
    for (int bad : {-1, 3, 100})
        box.setValue(bad);
    EXPECT_EQ(box.value(), 2);
    EXPECT_EQ(box.face(), 8);
}

// Disabled controls show their disabled face, grey captions, and ignore the mouse.
TEST(SkinnedControls, DisabledOnesShowTheirFaceAndIgnoreTheMouse)
{
    QWidget window;
    window.setGeometry(300, 300, 400, 120);
    auto *title = new TitleButton(TitleButton::Minimize, &window);
    auto *button = new SkinnedButton(QStringLiteral("帮助"), &window);
    auto *box = new SkinnedCheckBox(QStringLiteral("扫描"), &window);
    auto *enabled = new SkinnedButton(QStringLiteral("取消"), &window);
    title->move(10, 10);
    button->setGeometry(50, 10, 80, 26);
    box->setGeometry(150, 10, 100, 20);
    enabled->setGeometry(270, 10, 80, 26);
    box->setValue(1);
    for (QWidget *w : std::initializer_list<QWidget *>{title, button, box})
        w->setEnabled(false);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.windowHandle()->isExposed(); }));
    // The disabled faces are 3 for the title button, 2 for the push button and 7 for the checked
    // box (4 + 3).
    EXPECT_EQ(title->face(), 3);
    EXPECT_EQ(button->face(), 2);
    EXPECT_EQ(box->face(), 7);
    // The caption is the darkest thing inside the rim, and it is grey, not black.
    const QImage face = button->grab().toImage();
    // Starting from 255 (white), the loop keeps the lowest grey level inside a 3 px rim, which is
    // where the caption is drawn.
    int darkest = 255;
    for (int y = 3; y < face.height() - 3; ++y) {
        for (int x = 3; x < face.width() - 3; ++x)
            darkest = std::min(darkest, qGray(face.pixel(x, y)));
    }
    // qGray weighs red, green and blue as 11, 16 and 5 out of 32: (161·11 + 161·16 + 146·5) / 32 =
    // 5077 / 32 = 158. So the darkest pixel must lie between 146 and 170, far from black.
    EXPECT_NEAR(darkest, qGray(qRgb(161, 161, 146)), 12);

    int clicks = 0, enabledClicks = 0;
    QObject::connect(title, &TitleButton::clicked, [&] { ++clicks; });
    QObject::connect(button, &SkinnedButton::clicked, [&] { ++clicks; });
    QObject::connect(box, &SkinnedCheckBox::clicked, [&] { ++clicks; });
    QObject::connect(enabled, &SkinnedButton::clicked, [&] { ++enabledClicks; });
    // Each click lands 8 px into its control, and && skips the click when the move fails.
    for (QWidget *w : std::initializer_list<QWidget *>{title, button, box, enabled})
        ASSERT_TRUE(Pointer::moveTo(w->mapToGlobal(QPoint(8, 8))) && Pointer::click());
    // The enabled button's click comes last, so the others have been handled by then.
    ASSERT_TRUE(waitFor([&] { return enabledClicks == 1; }));
    EXPECT_EQ(clicks, 0);
    // The box ignored the click, so it is still checked.
    EXPECT_EQ(box->value(), 1);
    EXPECT_EQ(title->face(), 3);
    EXPECT_EQ(button->face(), 2);
    EXPECT_EQ(box->face(), 7);
}

TEST(SkinnedControls, RapidEnterAndLeaveEndsAtRest)
{
    QWidget window;
    window.setGeometry(300, 300, 400, 120);
    auto *title = new TitleButton(TitleButton::Close, &window);
    auto *button = new SkinnedButton(QStringLiteral("确定"), &window);
    title->move(10, 10);
    button->setGeometry(60, 10, 80, 26);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.windowHandle()->isExposed(); }));
    int outs = 0;
    QObject::connect(title, &TitleButton::mouseOut, [&] { ++outs; });
    QObject::connect(button, &SkinnedButton::mouseOut, [&] { ++outs; });

    // In and out of both controls, many times, each move a few milliseconds after the last:
    // faster than the 10 ms poll, so moves and poll ticks interleave.
    const QPoint stops[] = {QPoint(20, 20), QPoint(200, 80), QPoint(100, 23),
                            QPoint(25, 15), QPoint(100, 60), QPoint(70, 20)};
    // Sixty moves cycle through the six stops ten times, and processEvents lets each move be
    // handled before the next one.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(Pointer::moveTo(window.mapToGlobal(stops[i % 6])));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(Pointer::moveTo(farAway));
    // Both controls must settle on face 0 with the pointer parked outside, and at least one
    // mouseOut must have been seen along the way.
    EXPECT_TRUE(waitFor([&] { return title->face() == 0 && button->face() == 0 && outs > 0; }))
        << title->face() << " " << button->face() << " " << outs;
}

} // namespace

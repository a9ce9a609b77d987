// The faces the skinned controls show under the mouse, and which presses and releases are
// clicks, without a window.
#include "chrome/controlface.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

using Face = ControlFace::Face;
using DoubleClick = ControlFace::DoubleClick;

// One scripted run: steps and faces are space-separated words in matching order, and clicks is how
// many releases must count as clicks.
struct Script {
    const char *name;
    DoubleClick doubleClick;
    // What happens, one word a step, and the face after each step.
    const char *steps;
    const char *faces;
    int clicks;
};

// Lets gtest print a parameter by its name in failure messages.
void PrintTo(const Script &s, std::ostream *out)
{
    *out << s.name;
}

// Names match the words used in Script::faces; a value outside the enum gives a question mark.
const char *faceName(Face face)
{
    switch (face) {
    case Face::Rest:
        return "rest";
    case Face::Hover:
        return "hover";
    case Face::Pressed:
        return "pressed";
    case Face::Disabled:
        return "disabled";
    }
    return "?";
}

// Plays one step; true when it was a click.
bool play(ControlFace &face, const QString &step)
{
    // over and drag move inside with no button or the left held, dragOut moves outside holding the
    // left, and leave returns the face to rest.
    if (step == QLatin1String("over"))
        face.move(true, Qt::NoButton);
    else if (step == QLatin1String("drag"))
        face.move(true, Qt::LeftButton);
    else if (step == QLatin1String("dragOut"))
        face.move(false, Qt::LeftButton);
    else if (step == QLatin1String("press"))
        face.press(Qt::LeftButton);
    else if (step == QLatin1String("pressRight"))
        face.press(Qt::RightButton);
    else if (step == QLatin1String("double"))
        face.doubleClick(Qt::LeftButton);
    else if (step == QLatin1String("release"))
        return face.release(Qt::LeftButton, true);
    else if (step == QLatin1String("releaseOut"))
        return face.release(Qt::LeftButton, false);
    else if (step == QLatin1String("releaseRight"))
        return face.release(Qt::RightButton, true);
    else if (step == QLatin1String("leave"))
        face.rest();
    else if (step == QLatin1String("disable"))
        face.setEnabled(false);
    else if (step == QLatin1String("enable"))
        face.setEnabled(true);
    else
        ADD_FAILURE() << "no such step: " << step.toStdString();
    // Only the release steps can report a click; every other step counts as none.
    return false;
}

class ControlFaceScript : public testing::TestWithParam<Script>
{
};

TEST_P(ControlFaceScript, ShowsItsFacesAndCountsItsClicks)
{
    const Script s = GetParam();
    const QStringList steps = QString::fromLatin1(s.steps).split(QLatin1Char(' '));
    const QStringList faces = QString::fromLatin1(s.faces).split(QLatin1Char(' '));
    // Unequal word counts would misalign steps and faces, so the run stops there.
    ASSERT_EQ(steps.size(), faces.size());
    ControlFace face(s.doubleClick);
    // A new face rests before any step.
    EXPECT_EQ(face.face(), Face::Rest);
    int clicks = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        clicks += play(face, steps[i]) ? 1 : 0;
        // Every step is checked, so a wrong face mid-script is reported with its step number and
        // word.
        EXPECT_EQ(faceName(face.face()), faces[i].toStdString())
            << "after step " << i + 1 << ", " << steps[i].toStdString();
    }
    EXPECT_EQ(clicks, s.clicks);
}

// With Ignored a double click leaves the face at rest and its release is no click; with Presses it
// acts as a second press, so the same script shows pressed and gives two clicks. A right press
// shows pressed, but no release after it is a click.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ControlFaceScript,
    testing::Values(
        Script{"HoverAndLeave", DoubleClick::Ignored, "over leave", "hover rest", 0},
        Script{"Click", DoubleClick::Ignored, "over press release", "hover pressed rest", 1},
        // Moves outside reach the control while it holds the mouse; they change nothing.
        Script{"DragOutAndReleaseOutside", DoubleClick::Ignored,
               "over press dragOut leave dragOut releaseOut",
               "hover pressed pressed rest rest rest", 0},
        Script{"DragOutAndBackIn", DoubleClick::Ignored, "press leave drag release",
               "pressed rest pressed rest", 1},
        Script{"RightButton", DoubleClick::Ignored, "pressRight releaseRight", "pressed rest", 0},
        Script{"RightPressLeftRelease", DoubleClick::Ignored, "pressRight release", "pressed rest",
               0},
        Script{"DoubleClickOnAButton", DoubleClick::Ignored, "press release double release",
               "pressed rest rest rest", 1},
        Script{"DoubleClickOnACheckBox", DoubleClick::Presses, "press release double release",
               "pressed rest pressed rest", 2},
        Script{"Disabled", DoubleClick::Presses,
               "disable over press release double release leave enable",
               "disabled disabled disabled disabled disabled disabled disabled rest", 0},
        // A press from before the control was disabled is no click once it is enabled again.
        Script{"DisabledWhilePressed", DoubleClick::Ignored, "press disable enable release",
               "pressed disabled rest rest", 0}),
    [](const testing::TestParamInfo<Script> &info) { return std::string(info.param.name); });

} // namespace

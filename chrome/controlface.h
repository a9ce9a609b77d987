#pragma once

#include <Qt>

// What a skinned control shows under the mouse, apart from how it draws it. A press shows the
// pressed face; moving over the control shows the hover face, or the pressed one while the left
// button is held; a release or the mouse leaving brings the rest face back. Moves outside the
// control, which reach it while it holds the mouse, change nothing. A click is a left press and
// a left release over the control. A disabled control shows its disabled face and takes no
// mouse input; enabling it again forgets a press made before.
class ControlFace
{
public:
    // In the order of the title button and check box strips.
    enum class Face { Rest, Hover, Pressed, Disabled };
    // The second press of a double click: nothing for buttons, so an action does not run twice;
    // a press of its own for check boxes, which two quick clicks toggle twice.
    enum class DoubleClick { Ignored, Presses };

    explicit ControlFace(DoubleClick doubleClick = DoubleClick::Ignored);

    Face face() const { return m_face; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void press(Qt::MouseButton button);
    void doubleClick(Qt::MouseButton button);
    // held: the buttons down during the move.
    void move(bool inside, Qt::MouseButtons held);
    // True when the release ends a click.
    bool release(Qt::MouseButton button, bool inside);
    // The mouse has left, or the control's value changed: the rest face. A press made before
    // still counts if the mouse comes back before the release.
    void rest();

private:
    DoubleClick m_doubleClick;
    Face m_face = Face::Rest;
    bool m_enabled = true;
    bool m_leftPressed = false;
};

#pragma once

class QWidget;

// Makes what the window manager reads when it maps a window agree with the state the program
// gives it. Qt marks a minimised window's WM_HINTS as starting iconified and only marks them
// normal again when it is the program that restores the window: after a restore done by the
// window manager, every later map would bring the window back iconified. Called on the unmapped
// window just before each show.
namespace MapHints
{

void settle(QWidget *window);

} // namespace MapHints

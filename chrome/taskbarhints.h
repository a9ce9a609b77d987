#pragma once

class QWidget;

// Keeps a top-level window off the task bar and the pager. The window manager reads these
// states when it first maps the window and drops them when the window is withdrawn, so they
// are set on the unmapped window before every show.
namespace TaskbarHints
{

void keepOff(QWidget *window);

} // namespace TaskbarHints

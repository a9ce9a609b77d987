#pragma once

class QWidget;

namespace velisto::desktophost
{

// What makes a top-level window part of the desktop under X11, besides its desktop window type:
// on every workspace, no task-bar or pager entry, below the others. Set on the native window
// before it is mapped.
class DesktopWindowHints
{
public:
    static void apply(QWidget *window);
    // True when the window manager announces itself (EWMH); without one the window is lowered by
    // the host itself.
    static bool windowManagerRuns();
};

} // namespace velisto::desktophost

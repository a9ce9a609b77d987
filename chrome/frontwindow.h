#pragma once

class QWidget;

// Brings a top-level window back in front of the user: shown, not minimised (a maximised one
// stays maximised), raised and active. Every path that shows one of the program's windows goes
// through here, since the windows have no task-bar button to bring them back otherwise.
namespace FrontWindow
{

void bringBack(QWidget *window);

} // namespace FrontWindow

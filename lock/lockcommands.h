#pragma once

#include <QString>

class Prompter;

namespace velisto::lock
{

// Menu command "设置电脑卫士密码": asks for the old password when one is set, then for the new
// one, and stores its hash where Kelrun reads it.
void SetLockPassword(Prompter &prompter);

// Menu command "启动电脑卫士": starts Kelrun from the program folder appDir without waiting.
// When it is missing or cannot be started, says so; nothing else changes.
void StartLock(Prompter &prompter, const QString &appDir);

} // namespace velisto::lock

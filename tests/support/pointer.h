#pragma once

#include <QPoint>
#include <QStringList>

// The real X pointer, driven through XTEST as a user's mouse would drive it.
namespace Pointer
{

bool run(const QStringList &xdotoolArguments);
bool moveTo(QPoint global);
bool press();
bool release();
bool click();
bool doubleClick();
// Press at from, move to to in a few steps, release there.
bool drag(QPoint from, QPoint to);

} // namespace Pointer

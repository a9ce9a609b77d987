#pragma once

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QString>
#include <QVariant>

namespace velisto::desktophost
{

// The desktop's XSETTINGS (what xfsettingsd, mate-settings-daemon, cinnamon's and GNOME's
// settings daemons and lxsession publish on the X server): the font and icon theme the desktop's
// own programs use.
class XSettings
{
public:
    // The _XSETTINGS_SETTINGS property's bytes: names to int, QString or QColor. Empty when the
    // data is damaged.
    static QHash<QString, QVariant> parse(const QByteArray &bytes);
    // A Pango font description ("Noto Sans CJK SC Bold 10"); the default font when empty.
    static QFont font(const QString &description, const QFont &fallback);
};

} // namespace velisto::desktophost

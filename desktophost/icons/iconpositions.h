#pragma once

#include <QHash>
#include <QPoint>
#include <QString>

namespace velisto::desktophost
{

// Where the user put each desktop icon, by file name, kept per user in
// $XDG_CONFIG_HOME/velisto/desktop-icons (JSON, written whole and atomically).
class IconPositions
{
public:
    static QString defaultFile();
    static IconPositions load(const QString &file);
    bool save(const QString &file) const;

    bool contains(const QString &name) const { return m_positions.contains(name); }
    QPoint at(const QString &name) const { return m_positions.value(name); }
    void set(const QString &name, QPoint position) { m_positions.insert(name, position); }
    void remove(const QString &name) { m_positions.remove(name); }
    void rename(const QString &from, const QString &to);
    int size() const { return int(m_positions.size()); }

    bool operator==(const IconPositions &other) const = default;

private:
    QHash<QString, QPoint> m_positions;
};

} // namespace velisto::desktophost

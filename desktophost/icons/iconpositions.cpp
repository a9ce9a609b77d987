/*
 * Keeps each desktop icon's position by file name and moves the map to and from a JSON file whose
 * top object holds an "icons" object of name-to-[x, y] arrays. load builds a fresh set and returns
 * an empty one for a missing, unreadable or unparsable file. save writes the whole map at once.
 * rename carries a position along when a file changes its name.
 */
#include "iconpositions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace velisto::desktophost
{

QString IconPositions::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/velisto/desktop-icons");
}

IconPositions IconPositions::load(const QString &file)
{
    IconPositions out;
    QFile in(file);
    // Files over 16 << 20 = 16,777,216 bytes are treated like unreadable ones and yield an empty
    // set.
    if (!in.open(QIODevice::ReadOnly) || in.size() > 16 << 20)
        return out;
    const QJsonObject icons =
        QJsonDocument::fromJson(in.readAll()).object().value(QStringLiteral("icons")).toObject();
    for (auto it = icons.constBegin(); it != icons.constEnd(); ++it) {
        const QJsonArray xy = it.value().toArray();
        // Entries that are not exactly two numbers are skipped one by one, so the other icons keep
        // their places; toInt drops any fraction.
        if (xy.size() == 2 && xy.at(0).isDouble() && xy.at(1).isDouble())
            out.m_positions.insert(it.key(), QPoint(xy.at(0).toInt(), xy.at(1).toInt()));
    }
    return out;
}

bool IconPositions::save(const QString &file) const
{
    QJsonObject icons;
    for (auto it = m_positions.constBegin(); it != m_positions.constEnd(); ++it)
        icons.insert(it.key(), QJsonArray{it.value().x(), it.value().y()});
    // The folder is made first, since the config folder may not exist yet on a first save.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(QJsonObject{{QStringLiteral("icons"), icons}}).toJson());
    // commit replaces the file only if every write succeeded; on failure the previous file stays
    // as it was.
    return out.commit();
}

void IconPositions::rename(const QString &from, const QString &to)
{
    if (!m_positions.contains(from))
        return;
    // A position already stored under the new name is overwritten by the moved one.
    m_positions.insert(to, m_positions.take(from));
}

} // namespace velisto::desktophost

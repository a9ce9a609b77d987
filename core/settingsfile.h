#pragma once

#include "settingsdata.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class Prompter;

// set.ini: the settings and the three wallpaper lists, one value a line.
class SettingsFile
{
public:
    static QString fileName() { return QStringLiteral("set.ini"); }
    static QString damagedSuffix() { return QStringLiteral(".damaged"); }

    // The file's bytes for these settings (54 lines, then the lists).
    static QByteArray serialize(const SettingsData &data);

    // Reads the bytes; nothing when a line is missing, garbled, does not convert, overflows its
    // type or names a row or state that does not exist. Option groups keep their last set button.
    static std::optional<SettingsData> parse(const QByteArray &content);

    // The 61-line first-run file for a program folder (ending in a separator). Values a line
    // cannot hold are left out, so the file always reads back.
    static QByteArray firstRunContent(const QString &appDir, const QString &firstFolder);
    // The first-run values themselves, paths and all.
    static SettingsData firstRun(const QString &appDir, const QString &firstFolder);

    // Whether a text survives a line of the file: a line break would split it.
    static bool holds(const QString &text);
    // The folder itself when a line holds it, else its nearest parent that a line holds.
    static QString holdableFolder(const QString &folder);

    // Reads dir/set.ini; the first-run file names the sample pictures in appDir. A missing file is
    // replaced by the first-run file silently; a damaged one is reported, kept as set.ini.damaged
    // and then replaced. turnOnAutostart runs whenever the first-run file is written. When even
    // that cannot be written, the first-run values are used from memory, so the program always
    // starts.
    static SettingsData load(const QString &dir, const QString &appDir, const QString &firstFolder,
                             Prompter &prompter, const std::function<void()> &turnOnAutostart);

    // Writes dir/set.ini atomically; false when it could not be written.
    static bool save(const QString &dir, const SettingsData &data);

    static QString damagedMessage()
    {
        return QStringLiteral("程序发生异常错误！即将恢复到程序初始设置！");
    }
};

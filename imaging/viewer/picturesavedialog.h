#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The save dialog of "保存当前图像": besides the name, the caller needs to know which of the
// file types the user chose. The name comes back exactly as typed; no extension is added.
class PictureSaveDialog
{
public:
    struct Choice {
        QString path;
        int filter = 0; // index into the filters offered
    };

    virtual ~PictureSaveDialog() = default;

    // filters in Qt's form, "位图文件（*.bmp） (*.bmp)". Nothing when cancelled.
    virtual std::optional<Choice> choose(const QString &title, const QStringList &filters) = 0;
};

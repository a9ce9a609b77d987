#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A photo of 100 megapixels, made once a test process by GraphicsMagick: reading it takes a good
// while in every window. Empty when gm could not make it.
inline QString largePicture()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("large.jpg"));
        const int rc = QProcess::execute(QStringLiteral("gm"),
                                         {QStringLiteral("convert"), QStringLiteral("-size"),
                                          QStringLiteral("10000x10000"),
                                          QStringLiteral("gradient:#2060a0-#e0c070"), p});
        return rc == 0 ? p : QString();
    }();
    return path;
}

#include "copyname.h"

#include <QFileInfo>

QString CopyName::target(const QString &chosen, const QString &source)
{
    // Only the file name counts: a dot in a folder name is no extension.
    const QString name = QFileInfo(source).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? chosen : chosen + name.mid(dot);
}

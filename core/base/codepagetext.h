#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// QString to and from the code page of the program's own files.
namespace CodePageText
{

QByteArray encode(const QString &text);
QString decode(QByteArrayView bytes);

} // namespace CodePageText

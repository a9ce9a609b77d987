#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// Files that once took the program down, written into a test's folder: small files of the
// program's own formats whose headers claim the largest picture it reads, a sparse gigabyte
// that starts like no picture, a metafile that takes minutes to draw, and a pipe.
namespace HostileFiles
{

// GEM IMG of one plane, every row drawn by a few run bytes: a few hundred bytes.
QByteArray gemClaiming(QSize size);
// A DIB without its file header, 24 bits a pixel, and a few bytes of pixels.
QByteArray dibClaiming(QSize size);
// An ILBM of 24 planes whose body fills a few rows.
QByteArray ilbmClaiming(QSize size);
// A Windows metafile of count large ellipses.
QByteArray wmfEllipses(int count);

// folder/name holding `01 00 01 00 00 00 02 00` and zeros to megabytes, without using the disk.
QString sparse(const QString &folder, const QString &name, qint64 megabytes);
// A named pipe; nobody writes to it.
QString fifo(const QString &folder, const QString &name);
// Lets a reader stuck in opening the pipe go on (it then reads nothing).
void release(const QString &fifo);

} // namespace HostileFiles

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <utility>

// The text chunks of a PNG file, read and written byte by byte: Qt's PNG writer mangles keys
// that hold "::" and its reader tells texts only after the pixels are decoded.
class PngText
{
public:
    using Entries = QList<std::pair<QByteArray, QByteArray>>;

    // The file with one tEXt chunk per entry put right after its header chunk; empty when png is
    // no PNG file. Keys are 1 to 79 Latin-1 characters, values Latin-1 without NUL.
    static QByteArray withText(const QByteArray &png, const Entries &entries);

    // The texts of tEXt, zTXt and iTXt chunks by key (the first of a key wins); false (and no
    // texts) when png is no PNG file or a chunk runs past its end. A compressed text longer than
    // maxText is left out rather than inflated.
    static bool read(const QByteArray &png, QMap<QByteArray, QByteArray> *texts,
                     qsizetype maxText = 64 * 1024);
};

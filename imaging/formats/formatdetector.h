#pragma once

#include <QByteArray>
#include <functional>

// Which of the formats read here a file holds, by its content. Formats with a mark of their own
// are told by it; the five without one (DR Halo CUT, MacPaint, PFS ART, HRZ, Targa) only when
// the whole content fits the layout, and when it fits only in part (damaged or with bytes after
// the end) only when the name's suffix names that format too.
class FormatDetector
{
public:
    enum class Kind {
        None,
        Ilbm,
        GemImg,
        Msp,
        Dib,
        Emf,
        PcPaint,
        Pcx,
        SunRaster,
        UtahRle,
        Cut,
        MacPaint,
        Art,
        Hrz,
        Pict,
        Wpg,
        Wmf,
        Targa,
    };

    // How many bytes from the start tell the formats with a mark.
    static constexpr int HeadBytes = 1024;

    // head: the file's first HeadBytes bytes (or all of a shorter file); suffix: the file's
    // suffix or the format asked for, lower case, may be empty; fileSize: the whole length;
    // whole: gives the whole content, asked for only when a format without a mark is to be
    // checked.
    static Kind detect(const QByteArray &head, const QByteArray &suffix, qint64 fileSize,
                       const std::function<QByteArray()> &whole);

    // The GraphicsMagick coder of a kind read through it; nullptr for the program's own readers.
    static const char *coder(Kind kind);
    // The format's name as QImageReader::format() gives it.
    static QByteArray name(Kind kind);
};

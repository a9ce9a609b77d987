/*
 * Sends each kind to its reader. Six kinds have the program's own readers; every other kind except
 * None goes to MagickReader under its coder name. size and read share the same switch, but only
 * read passes the wanted size, and only to the program's own readers, so MagickReader's pictures
 * come at full size.
 */
#include "formatreader.h"

#include "dibreader.h"
#include "emfreader.h"
#include "gemimgreader.h"
#include "ilbmreader.h"
#include "magickreader.h"
#include "mspreader.h"
#include "pcpaintreader.h"

namespace
{

using Kind = FormatDetector::Kind;

// MacPaint files from a Mac keep their MacBinary wrapping (128 bytes) in front.
QByteArray unwrapped(Kind kind, const QByteArray &bytes)
{
    // The wrapping is told by a zero first byte and the type PNTG at offset 65; a file of 128
    // bytes or fewer passes as it stands.
    if (kind == Kind::MacPaint && bytes.size() > 128 && bytes.at(0) == 0 &&
        bytes.mid(65, 4) == "PNTG")
        return bytes.mid(128);
    return bytes;
}

} // namespace

QSize FormatReader::size(Kind kind, const QByteArray &bytes)
{
    switch (kind) {
    case Kind::Ilbm:
        return IlbmReader::size(bytes);
    case Kind::GemImg:
        return GemImgReader::size(bytes);
    case Kind::Msp:
        return MspReader::size(bytes);
    case Kind::Dib:
        return DibReader::size(bytes);
    case Kind::Emf:
        return EmfReader::size(bytes);
    case Kind::PcPaint:
        return PcPaintReader::size(bytes);
    case Kind::None:
        return {};
    default:
        // unwrapped leaves the bytes unchanged for every kind but MacPaint.
        return MagickReader::size(FormatDetector::coder(kind), unwrapped(kind, bytes));
    }
}

QImage FormatReader::read(Kind kind, const QByteArray &bytes, QSize wanted)
{
    switch (kind) {
    case Kind::Ilbm:
        return IlbmReader::read(bytes, wanted);
    case Kind::GemImg:
        return GemImgReader::read(bytes, wanted);
    case Kind::Msp:
        return MspReader::read(bytes, wanted);
    case Kind::Dib:
        return DibReader::read(bytes, wanted);
    case Kind::Emf:
        return EmfReader::read(bytes, wanted);
    case Kind::PcPaint:
        return PcPaintReader::read(bytes, wanted);
    case Kind::None:
        return {};
    default:
        return MagickReader::read(FormatDetector::coder(kind), unwrapped(kind, bytes));
    }
}

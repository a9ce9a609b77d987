#include "formatdetector.h"

#include "bytereader.h"
#include "dibreader.h"
#include "emfreader.h"
#include "gemimgreader.h"
#include "ilbmreader.h"
#include "mspreader.h"
#include "pcpaintreader.h"

#include <QByteArrayView>
#include <algorithm>

namespace
{

constexpr int MacPaintRows = 720;
constexpr int MacPaintRowBytes = 72;
constexpr int MacBinaryBytes = 128;
constexpr qint64 HrzBytes = 256 * 240 * 3;

// The marks of the formats Qt reads itself: a file with one is never taken for a format
// without a mark of its own. Icons and cursors start with four bytes only.
bool otherMark(const ByteReader &in, bool withIcons)
{
    const bool icon = in.matches(0, "\0\0\1\0", 4) || in.matches(0, "\0\0\2\0", 4);
    const bool pnm = in.u8(0) == 'P' && in.u8(1) >= '1' && in.u8(1) <= '7' &&
                     QByteArrayView(" \t\r\n").contains(char(in.u8(2)));
    return in.matches(0, "\xff\xd8\xff", 3) || in.matches(0, "\x89PNG", 4) ||
           in.matches(0, "GIF8", 4) || in.matches(0, "BM", 2) || in.matches(0, "II*\0", 4) ||
           in.matches(0, "MM\0*", 4) || in.matches(0, "RIFF", 4) || pnm || (withIcons && icon);
}

bool pcx(const ByteReader &in)
{
    const uint version = in.u8(1), encoding = in.u8(2), bits = in.u8(3), planes = in.u8(65);
    return in.size() >= 128 && in.u8(0) == 0x0a &&
           (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) &&
           encoding <= 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8) && planes >= 1 &&
           planes <= 4 && in.le16(8) >= in.le16(4) && in.le16(10) >= in.le16(6);
}

// A QuickDraw picture, after the 512 bytes of its file header or without them: its size, its
// frame and the version opcode.
bool pictAt(const ByteReader &in, qsizetype at)
{
    const int top = qint16(in.be16(at + 2)), left = qint16(in.be16(at + 4));
    const int bottom = qint16(in.be16(at + 6)), right = qint16(in.be16(at + 8));
    const bool version =
        (in.be16(at + 10) == 0x0011 && in.be16(at + 12) == 0x02ff) || in.be16(at + 10) == 0x1101;
    return in.has(at, 14) && version && bottom > top && right > left;
}

bool wmf(const ByteReader &in)
{
    if (in.le32(0) == 0x9ac6cdd7)
        return true;
    const uint type = in.le16(0), version = in.le16(4);
    return (type == 1 || type == 2) && in.le16(2) == 9 &&
           (version == 0x0100 || version == 0x0300) && in.size() >= 18;
}

bool targaHeader(const ByteReader &in)
{
    const uint mapType = in.u8(1), type = in.u8(2), mapBits = in.u8(7), bits = in.u8(16);
    const bool mapOk =
        mapType == 0 ||
        (mapType == 1 && (mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32));
    const bool typeOk =
        type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool bitsOk = bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32;
    return in.size() >= 18 && mapOk && typeOk && bitsOk && in.le16(12) > 0 && in.le16(14) > 0;
}

// A Targa read to its end: the colour map, then the pixels plain or as run-length packets,
// covering width x height exactly; the file ends there or in the TGA 2 footer.
bool targaFits(const ByteReader &in)
{
    if (!targaHeader(in))
        return false;
    const uint type = in.u8(2);
    const qint64 mapBytes = in.u8(1) ? qint64(in.le16(5)) * ((in.u8(7) + 7) / 8) : 0;
    const qint64 pixelBytes = (in.u8(16) + 7) / 8;
    const qint64 pixels = qint64(in.le16(12)) * in.le16(14);
    if ((in.u8(1) == 1) != (type == 1 || type == 9))
        return false;
    qint64 at = 18 + in.u8(0) + mapBytes;
    if (type < 9) {
        at += pixels * pixelBytes;
    } else {
        for (qint64 covered = 0; covered < pixels && at < in.size();) {
            const uint packet = in.u8(at++);
            const qint64 count = (packet & 0x7f) + 1;
            at += packet & 0x80 ? pixelBytes : count * pixelBytes;
            covered += count;
            if (covered > pixels)
                return false;
        }
    }
    const qint64 footer = in.size() - 18;
    return at == in.size() || (at <= footer && in.matches(footer + 8, "TRUEVISION-XFILE.\0", 18));
}

bool cutHeader(const ByteReader &in)
{
    return in.size() >= 8 && in.le16(0) > 0 && in.le16(2) > 0 && in.le16(4) == 0;
}

// DR Halo CUT: every row a byte count, then runs making the row's width and a closing zero.
// Gives how many rows fit, and whether the file ends where the last one does.
int cutRows(const ByteReader &in, bool *exact)
{
    const int width = int(in.le16(0)), height = int(in.le16(2));
    qsizetype at = 6;
    int rows = 0;
    for (; rows < height; ++rows) {
        if (!in.has(at, 2))
            break;
        const qsizetype end = at + 2 + in.le16(at);
        if (end > in.size() || end == at + 2)
            break;
        qsizetype p = at + 2;
        int pixels = 0;
        while (p < end) {
            const uint c = in.u8(p++);
            if (c == 0)
                break;
            const int count = int(c & 0x7f);
            if (c & 0x80)
                ++p;
            else
                p += count;
            pixels += count;
        }
        if (pixels != width || p > end)
            break;
        at = end;
    }
    *exact = rows == height && at == in.size();
    return rows;
}

bool macPaintVersion(const ByteReader &in, qsizetype at)
{
    const quint32 version = in.be32(at);
    return in.has(at, 512) && (version == 0 || version == 2 || version == 3);
}

// PackBits rows of 72 bytes after the 512-byte header: how many come out, and whether the file
// then ends (allowing the padding to a whole block that some writers add).
int macPaintRows(const ByteReader &in, qsizetype start, bool *exact)
{
    qsizetype at = start + 512;
    qint64 produced = 0;
    const qint64 wanted = qint64(MacPaintRows) * MacPaintRowBytes;
    while (produced < wanted && at < in.size()) {
        const int n = qint8(in.u8(at++));
        if (n >= 0) {
            if (at + n + 1 > in.size())
                break;
            at += n + 1;
            produced += n + 1;
        } else if (n != -128) {
            if (at >= in.size())
                break;
            ++at;
            produced += 1 - n;
        }
    }
    *exact = produced >= wanted && in.size() - at < 1024;
    return int(std::min(produced, wanted) / MacPaintRowBytes);
}

bool artHeader(const ByteReader &in)
{
    return in.size() >= 8 && in.le16(0) == 0 && in.le16(2) > 0 && in.le16(4) == 0 && in.le16(6) > 0;
}

qint64 artBytes(const ByteReader &in)
{
    const qint64 row = ((qint64(in.le16(2)) + 7) / 8 + 1) & ~qint64(1);
    return 8 + row * in.le16(6);
}

// The longest file a picture without a mark can make of its header's size: the least packed
// coding of every pixel, and whatever may follow it. A longer file is not read whole to check it:
// a file of a gigabyte may start as one of them by chance.
constexpr qint64 TrailingBytes = 64 * 1024;

qint64 cutLongest(const ByteReader &in)
{
    // A row: its byte count, a run byte a pixel and the pixel, the closing zero.
    return 6 + qint64(in.le16(2)) * (2 + 2 * qint64(in.le16(0)) + 1) + TrailingBytes;
}

qint64 targaLongest(const ByteReader &in)
{
    // A packet a pixel, after the identification and colour map; then footer and extensions.
    const qint64 mapBytes = qint64(in.le16(5)) * 4;
    const qint64 pixelBytes = (in.u8(16) + 7) / 8;
    return 18 + 255 + mapBytes + qint64(in.le16(12)) * in.le16(14) * (1 + pixelBytes) +
           TrailingBytes;
}

// PackBits at its worst, a count byte a byte, behind the MacBinary wrapping and the header.
constexpr qint64 MacPaintLongest =
    MacBinaryBytes + 512 + 2 * qint64(MacPaintRows) * MacPaintRowBytes + TrailingBytes;

using Kind = FormatDetector::Kind;

// Checks a candidate without a mark over the whole content.
bool confirm(Kind kind, const QByteArray &bytes, const QByteArray &suffix)
{
    const ByteReader in(bytes);
    switch (kind) {
    case Kind::Hrz: {
        if (bytes.size() != HrzBytes)
            return false;
        if (suffix == "hrz")
            return true;
        // Six bits a sample.
        for (const char c : bytes)
            if (uchar(c) > 63)
                return false;
        return true;
    }
    case Kind::Targa:
        return targaFits(in);
    case Kind::Cut: {
        bool exact = false;
        const int rows = cutRows(in, &exact);
        return exact || (suffix == "cut" && rows > 0);
    }
    case Kind::Art:
        return artHeader(in) &&
               (bytes.size() == artBytes(in) || (suffix == "art" && bytes.size() > 8));
    case Kind::MacPaint: {
        const qsizetype start = in.matches(65, "PNTG", 4) ? MacBinaryBytes : 0;
        bool exact = false;
        const int rows = macPaintRows(in, start, &exact);
        return (exact && (start > 0 || rows == MacPaintRows)) || (suffix == "mac" && rows > 0);
    }
    default:
        return false;
    }
}

} // namespace

FormatDetector::Kind FormatDetector::detect(const QByteArray &head, const QByteArray &suffix,
                                            qint64 fileSize,
                                            const std::function<QByteArray()> &whole)
{
    const ByteReader in(head);
    if (head.size() < 4)
        return Kind::None;
    if (IlbmReader::recognises(head))
        return Kind::Ilbm;
    if (MspReader::recognises(head))
        return Kind::Msp;
    if (EmfReader::recognises(head))
        return Kind::Emf;
    if (PcPaintReader::recognises(head))
        return Kind::PcPaint;
    if (in.be32(0) == 0x59a66a95)
        return Kind::SunRaster;
    if (in.le16(0) == 0xcc52)
        return Kind::UtahRle;
    if (in.matches(0, "\xffWPC", 4))
        return Kind::Wpg;
    if (pcx(in))
        return Kind::Pcx;
    if (pictAt(in, 512) || pictAt(in, 0))
        return Kind::Pict;
    if (wmf(in))
        return Kind::Wmf;
    if (suffix == "dib" && in.matches(0, "BM", 2))
        return Kind::Dib;
    // In the MacBinary wrapping the Finder's type names MacPaint.
    if (in.u8(0) == 0 && in.matches(65, "PNTG", 4) && macPaintVersion(in, MacBinaryBytes))
        return Kind::MacPaint;
    // A Targa's header is no mark; the name says it, and the header must fit.
    if (suffix == "tga" && !otherMark(in, false) && targaHeader(in))
        return Kind::Targa;
    if (otherMark(in, false))
        return Kind::None;
    // Four bytes of an icon's header may also start a picture without a mark; then only its name
    // tells it.
    const bool iconLike = otherMark(in, true);
    if (DibReader::recognisesHeaderless(head))
        return Kind::Dib;
    if (GemImgReader::recognises(head))
        return Kind::GemImg;
    // Without a mark: candidates, each checked over the whole file.
    QByteArray all;
    bool fetched = false;
    auto fits = [&](Kind kind) {
        if (!fetched) {
            all = whole ? whole() : head;
            fetched = true;
        }
        return confirm(kind, all, suffix);
    };
    auto named = [&](const char *name) { return !iconLike || suffix == name; };
    auto within = [fileSize](qint64 longest) { return fileSize < 0 || fileSize <= longest; };
    if (fileSize == HrzBytes && named("hrz") && fits(Kind::Hrz))
        return Kind::Hrz;
    if (cutHeader(in) && named("cut") && within(cutLongest(in)) && fits(Kind::Cut))
        return Kind::Cut;
    if (artHeader(in) && named("art") && within(artBytes(in) + TrailingBytes) &&
        (fileSize == artBytes(in) || suffix == "art") && fits(Kind::Art))
        return Kind::Art;
    if (macPaintVersion(in, 0) && named("mac") && fileSize > 512 && within(MacPaintLongest) &&
        fits(Kind::MacPaint))
        return Kind::MacPaint;
    // A Targa whose name does not say so, as the batch jobs read it from memory. The plain
    // true-colour kind starts as a cursor does; its exact length tells it apart.
    if (targaHeader(in) && within(targaLongest(in)) && fits(Kind::Targa))
        return Kind::Targa;
    return Kind::None;
}

const char *FormatDetector::coder(Kind kind)
{
    switch (kind) {
    case Kind::Pcx:
        return "PCX";
    case Kind::SunRaster:
        return "SUN";
    case Kind::UtahRle:
        return "RLE";
    case Kind::Cut:
        return "CUT";
    case Kind::MacPaint:
        return "MAC";
    case Kind::Art:
        return "ART";
    case Kind::Hrz:
        return "HRZ";
    case Kind::Pict:
        return "PICT";
    case Kind::Wpg:
        return "WPG";
    case Kind::Wmf:
        return "WMF";
    case Kind::Targa:
        return "TGA";
    default:
        return nullptr;
    }
}

QByteArray FormatDetector::name(Kind kind)
{
    switch (kind) {
    case Kind::Ilbm:
        return "iff";
    case Kind::GemImg:
        return "img";
    case Kind::Msp:
        return "msp";
    case Kind::Dib:
        return "dib";
    case Kind::Emf:
        return "emf";
    case Kind::PcPaint:
        return "pic";
    case Kind::Pcx:
        return "pcx";
    case Kind::SunRaster:
        return "ras";
    case Kind::UtahRle:
        return "rle";
    case Kind::Cut:
        return "cut";
    case Kind::MacPaint:
        return "mac";
    case Kind::Art:
        return "art";
    case Kind::Hrz:
        return "hrz";
    case Kind::Pict:
        return "pict";
    case Kind::Wpg:
        return "wpg";
    case Kind::Wmf:
        return "wmf";
    case Kind::Targa:
        return "tga";
    case Kind::None:
        break;
    }
    return {};
}

/*
 * Produces small pictures in twenty-six formats for reader tests, each with known left and right
 * halves, and checks a decoded image against them. kindOf's table gives each format its size,
 * whether it is red and blue or black and white, a per-channel tolerance and a description.
 * bytes() builds ten formats here byte by byte and reads the rest from the
 * VELISTO_PICTURE_FIXTURES folder. writeAs joins the two into a Fixture whose path is set only
 * once the file is written, and matches() samples a decoded image once in each half. Pictures
 * built here are Width by Height, 16 by 8, except hrz, which has its format's fixed size.
 */
#include "picturefixtures.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

namespace
{

// Colours are ARGB with full alpha; matches() compares them channel by channel and ignores alpha.
constexpr QRgb Red = 0xffff0000;
constexpr QRgb Blue = 0xff0000ff;
constexpr QRgb Black = 0xff000000;
constexpr QRgb White = 0xffffffff;
// The table's 16 x 8 sizes must agree with these for every format built here.
constexpr int Width = 16;
constexpr int Height = 8;

// Little and big endian numbers appended to a byte string.
void le16(QByteArray &b, int v)
{
    // Low byte first, so 0x1234 appends 34 12; anything above 16 bits is dropped.
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
void le32(QByteArray &b, qint64 v)
{
    // Low half first, so 40 appends 28 00 00 00.
    le16(b, int(v & 0xffff));
    le16(b, int((v >> 16) & 0xffff));
}
void be16(QByteArray &b, int v)
{
    // High byte first, so 0x1234 appends 12 34.
    b.append(char((v >> 8) & 0xff)).append(char(v & 0xff));
}
void be32(QByteArray &b, qint64 v)
{
    be16(b, int((v >> 16) & 0xffff));
    be16(b, int(v & 0xffff));
}
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    // Each value keeps only its low eight bits, so 0 to 255 is the useful range.
    for (const int v : values)
        b.append(char(v));
    return b;
}

QByteArray kept(const QString &name)
{
    // Reads from the folder compiled in as VELISTO_PICTURE_FIXTURES. A missing file gives an empty
    // array, which writeAs treats as failure.
    QFile file(QStringLiteral(VELISTO_PICTURE_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A BITMAPINFOHEADER and the 24-bit rows (bottom up) of the red and blue halves.
QByteArray dib24()
{
    QByteArray b;
    // A positive height means rows are stored bottom up. Each row is 16 × 3 = 48 bytes, already a
    // multiple of four, so no padding is needed and the pixel data is 384 bytes.
    le32(b, 40);
    le32(b, Width);
    le32(b, Height);
    le16(b, 1);
    le16(b, 24);
    le32(b, 0); // BI_RGB
    le32(b, Width * Height * 3);
    le32(b, 2835);
    le32(b, 2835);
    le32(b, 0);
    le32(b, 0);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            b += x < Width / 2 ? bytesOf({0, 0, 255}) : bytesOf({255, 0, 0}); // BGR
    return b;
}

// IFF PBM: 8-bit chunky rows, ByteRun1, a two-entry colour map.
QByteArray lbm()
{
    QByteArray bmhd;
    be16(bmhd, Width);
    be16(bmhd, Height);
    be16(bmhd, 0);
    be16(bmhd, 0);
    bmhd += bytesOf({8, 0, 1, 0}); // planes, no mask, ByteRun1, pad
    be16(bmhd, 0);
    bmhd += bytesOf({10, 11});
    be16(bmhd, 320);
    be16(bmhd, 200);
    // Colour 0 is red and colour 1 blue, three bytes each.
    const QByteArray cmap = bytesOf({255, 0, 0, 0, 0, 255});
    QByteArray body;
    for (int y = 0; y < Height; ++y)
        body += bytesOf({0xf9, 0, 0xf9, 1}); // eight of 0, eight of 1
    QByteArray form("PBM ");
    // Each chunk is its id, a big-endian length and the data, padded to an even length as IFF
    // requires. BMHD is 20 bytes, CMAP 6 and BODY 32, so no pad byte is written here.
    for (const auto &[id, data] : {std::pair{"BMHD", bmhd}, {"CMAP", cmap}, {"BODY", body}}) {
        form += id;
        be32(form, data.size());
        form += data;
        if (data.size() % 2)
            form += '\0';
    }
    QByteArray b("FORM");
    // The FORM length covers the type word and all chunks: 4 + 28 + 14 + 40 = 86.
    be32(b, form.size());
    return b + form;
}

// GEM IMG with the XIMG colour table: two planes, value 0 red and 1 blue; one line stored
// once and repeated for all eight.
QByteArray gem()
{
    QByteArray b;
    const int colours = 4;
    be16(b, 1);
    // 23 words: eight for the standard header, two for the XIMG tag, one for the colour model and
    // three for each of the four colours.
    be16(b, 11 + 3 * colours); // header words
    be16(b, 2);                // planes
    be16(b, 2);                // pattern length
    be16(b, 85);
    be16(b, 85);
    be16(b, Width);
    be16(b, Height);
    b += "XIMG";
    be16(b, 0); // RGB
    // Components are on a 0 to 1000 scale. Entry 0 is red and entry 1 blue; the pixels use neither
    // of the other two.
    for (const auto &[r, g, bl] :
         {std::tuple{1000, 0, 0}, {0, 0, 1000}, {0, 0, 0}, {1000, 1000, 1000}}) {
        be16(b, r);
        be16(b, g);
        be16(b, bl);
    }
    // Each plane line is two bytes for 16 pixels. Plane 0 sets the bits of the right eight pixels
    // and plane 1 is all zero, so the left half is colour 0 and the right half colour 1.
    b += bytesOf({0x00, 0x00, 0xff, Height}); // the next line, Height times
    b += bytesOf({0x01, 0x81});               // plane 0: a byte of 0x00, a byte of 0xff
    b += bytesOf({0x02});                     // plane 1: two bytes of 0x00
    return b;
}

// Microsoft Paint 2: a set bit is white; each row run-length coded, with a table of row lengths.
QByteArray msp()
{
    QByteArray header;
    header += "LinS";
    le16(header, Width);
    le16(header, Height);
    le16(header, Width);
    le16(header, Height);
    le16(header, Width);
    le16(header, Height);
    le16(header, 0);
    le16(header, 0);
    le16(header, 0);
    le16(header, 0);
    // The checksum is the XOR of the twelve words before it ("LinS" and ten fields), so the XOR
    // over all thirteen is zero.
    quint16 check = 0;
    for (int i = 0; i < header.size(); i += 2)
        check ^= qFromLittleEndian<quint16>(header.constData() + i);
    le16(header, check);
    // Six zero bytes pad the 26 bytes of fields and checksum to a 32-byte header.
    header += QByteArray(6, '\0');
    QByteArray rows, map;
    for (int y = 0; y < Height; ++y) {
        // Each run is a 0, a count of 1 and the byte to repeat, and one byte covers 8 pixels, so a
        // row takes 6 bytes.
        const QByteArray row = bytesOf({0, 1, 0x00, 0, 1, 0xff}); // a run of black, one of white
        // The table of row lengths comes before all rows: one 16-bit length per row, here eight
        // entries of 6.
        le16(map, row.size());
        rows += row;
    }
    return header + map + rows;
}

// DR Halo CUT: per row a byte count and runs; no palette file, so index 0 black and 1 white.
QByteArray cut()
{
    QByteArray b;
    le16(b, Width);
    le16(b, Height);
    le16(b, 0);
    for (int y = 0; y < Height; ++y) {
        // 0x88 has its high bit set, so the next byte repeats 8 times: eight of index 0, then
        // eight of index 1, and a 0 ends the row. That makes 5 bytes a row.
        const QByteArray row = bytesOf({0x88, 0, 0x88, 1, 0});
        le16(b, row.size());
        b += row;
    }
    return b;
}

// HRZ: 256 x 240, three 6-bit samples a pixel.
QByteArray hrz()
{
    QByteArray b;
    // There is no header, because the format fixes the size: 256 × 240 × 3 = 184320 bytes. Samples
    // run from 0 to 63, so 63 is full red or full blue once scaled, and the table allows an error
    // of 8.
    b.reserve(256 * 240 * 3);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 256; ++x)
            b += x < 128 ? bytesOf({63, 0, 0}) : bytesOf({0, 0, 63});
    return b;
}

// PC Paint / Pictor: 256 colours with a VGA palette (6-bit), one packed block, rows bottom up.
QByteArray pcPaint()
{
    QByteArray b;
    le16(b, 0x1234);
    le16(b, Width);
    le16(b, Height);
    le16(b, 0);
    le16(b, 0);
    b += bytesOf({0x08, 0xff, 'L'});
    le16(b, 4);       // VGA palette
    le16(b, 3 * 256); // its size
    QByteArray palette(3 * 256, '\0');
    // Palette entries are red, green, blue on a 0 to 63 scale: byte 0 makes index 0 red and byte 5
    // makes index 1 blue.
    palette[0] = 63;
    palette[5] = 63;
    b += palette;
    le16(b, 1); // one block
    const char marker = char(0x99);
    QByteArray packed;
    for (int y = 0; y < Height; ++y)
        packed += QByteArray(1, marker) + bytesOf({8, 0}) + QByteArray(1, marker) + bytesOf({8, 1});
    // The block length counts its own 5-byte header (two words and the marker) plus the packed
    // data, here 53. The unpacked size that follows is 16 × 8 = 128.
    le16(b, packed.size() + 5);
    le16(b, Width * Height);
    b += marker;
    return b + packed;
}

// EMF: a header, one EMR_STRETCHDIBITS with the 24-bit picture, the end record.
QByteArray emf()
{
    // The first 40 bytes of dib24 are its header and the remaining 384 bytes its rows.
    const QByteArray bits = dib24().mid(40);
    const QByteArray info = dib24().left(40);
    QByteArray blit;
    le32(blit, 0x51);
    // The record length is the 80 fixed bytes plus the header and rows, 80 + 40 + 384 = 504. The
    // offsets written below count from the start of the record.
    le32(blit, 80 + info.size() + bits.size());
    for (const int v : {0, 0, Width - 1, Height - 1})
        le32(blit, v);
    for (const int v : {0, 0, 0, 0, Width, Height})
        le32(blit, v); // xDest yDest xSrc ySrc cxSrc cySrc
    le32(blit, 80);
    le32(blit, info.size());
    le32(blit, 80 + info.size());
    le32(blit, bits.size());
    le32(blit, 0);          // DIB_RGB_COLORS
    le32(blit, 0x00cc0020); // SRCCOPY
    le32(blit, Width);
    le32(blit, Height);
    blit += info + bits;

    QByteArray end;
    // The end record is 20 bytes long with no palette entries, and its last word repeats the
    // record size.
    le32(end, 0x0e);
    le32(end, 20);
    le32(end, 0);
    le32(end, 16);
    le32(end, 20);

    QByteArray head;
    le32(head, 1);
    // The header record is 88 bytes: bounds, then the frame in hundredths of a millimetre (16 × 26
    // = 416 wide), the signature, version and total file size, and a record count of 3 (header,
    // blit, end). It closes with one handle and the device size in pixels and in millimetres.
    le32(head, 88);
    for (const int v : {0, 0, Width - 1, Height - 1})
        le32(head, v);
    for (const int v : {0, 0, Width * 26, Height * 26})
        le32(head, v); // 0.01 mm
    le32(head, 0x464d4520);
    le32(head, 0x10000);
    le32(head, 88 + blit.size() + end.size());
    le32(head, 3);
    le16(head, 1);
    le16(head, 0);
    le32(head, 0);
    le32(head, 0);
    le32(head, 0);
    le32(head, 1024);
    le32(head, 768);
    le32(head, 320);
    le32(head, 240);
    return head + blit + end;
}

// WMF with its placeable header at 72 units an inch: a red and a blue rectangle, no outline.
QByteArray wmf()
{
    QByteArray records;
    auto record = [&records](int function, std::initializer_list<int> words) {
        // Sizes count 16-bit words: two for the size, one for the function and one per parameter,
        // so RECTANGLE with four parameters takes 7.
        le32(records, 3 + qint64(words.size()));
        le16(records, function);
        for (const int w : words)
            le16(records, w);
    };
    record(0x0103, {8});                    // SETMAPMODE anisotropic
    record(0x020b, {0, 0});                 // SETWINDOWORG
    // Parameters are stored in reverse, so the y extent comes before x; the window spans 16 by 8
    // logical units.
    record(0x020c, {Height, Width});        // SETWINDOWEXT
    record(0x02fa, {5, 0, 0, 0, 0});        // CREATEPENINDIRECT, PS_NULL
    record(0x012d, {0});                    // SELECTOBJECT
    // Brush style 0 is solid. The colour is split into two words, so a low word of 0x00ff gives
    // red 255 and blue 0; the blue brush swaps the two words.
    record(0x02fc, {0, 0x00ff, 0x0000, 0}); // CREATEBRUSHINDIRECT red
    // The pen took object slot 0 and the brush slot 1. Deleting slot 1 before making the blue
    // brush lets that brush take slot 1 again, so the header's two objects are enough.
    record(0x012d, {1});
    record(0x041b, {Height, Width / 2, 0, 0}); // RECTANGLE bottom right top left
    record(0x01f0, {1});                       // DELETEOBJECT
    record(0x02fc, {0, 0x0000, 0x00ff, 0});    // blue
    record(0x012d, {1});
    // The right half runs from x 8 to x 16.
    record(0x041b, {Height, Width, 0, Width / 2});
    // A record of three words with function zero ends the metafile.
    record(0x0000, {});

    return PictureFixtures::wmfFile(records, 2, QSize(Width, Height));
}

// WordPerfect Graphics 1: a colour map record and an 8-bit bitmap record.
QByteArray wpg()
{
    QByteArray b("\xffWPC", 4);
    // The first record starts at offset 16, right after this 16-byte header.
    le32(b, 16);
    b += bytesOf({1, 0x16, 1, 0});
    le16(b, 0);
    le16(b, 0);
    // Each record is a type byte, a one-byte length and the body; the bitmap body here is 10 + 8 ×
    // 4 = 42 bytes.
    auto record = [&b](int type, const QByteArray &body) {
        b += char(type);
        b += char(body.size());
        b += body;
    };
    QByteArray start = bytesOf({1, 0});
    le16(start, Width * 75);
    le16(start, Height * 75);
    record(0x0f, start);
    QByteArray map;
    le16(map, 0);
    // The colour map starts at index 0 and holds two entries, red and then blue.
    le16(map, 2);
    map += bytesOf({255, 0, 0, 0, 0, 255});
    record(0x0e, map);
    QByteArray bitmap;
    for (const int v : {Width, Height, 8, 75, 75})
        le16(bitmap, v);
    for (int y = 0; y < Height; ++y)
        bitmap += bytesOf({0x88, 0, 0x88, 1});
    record(0x0b, bitmap);
    record(0x10, {});
    return b;
}

// A cursor: the icon layout with type 2 and a hot spot; 32-bit pixels and an empty mask.
QByteArray cur()
{
    QByteArray image;
    le32(image, 40);
    le32(image, Width);
    // The height is doubled because the image holds the colour rows followed by the mask rows,
    // Height of each.
    le32(image, Height * 2);
    le16(image, 1);
    le16(image, 32);
    for (int i = 0; i < 6; ++i)
        le32(image, 0);
    // 32-bit pixels in blue, green, red, alpha order, bottom up: red on the left, blue on the
    // right.
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image += x < Width / 2 ? bytesOf({0, 0, 255, 255}) : bytesOf({255, 0, 0, 255});
    // The mask has one bit a pixel, with rows padded to four bytes. 16 pixels need 2 bytes, padded
    // to 4, so 32 bytes in all; being all zero, it lets every pixel show.
    image += QByteArray(4 * Height, '\0');
    QByteArray b;
    le16(b, 0);
    // Type 2 marks a cursor rather than an icon, and one image follows.
    le16(b, 2);
    le16(b, 1);
    b += bytesOf({Width, Height, 0, 0});
    // In a cursor entry these two words hold the hot spot, here (1, 1).
    le16(b, 1);
    le16(b, 1);
    le32(b, image.size());
    // The image starts right after the 6-byte directory and the single 16-byte entry.
    le32(b, 22);
    return b + image;
}

// One row of the format table: the pixel size a reader should produce, whether the halves are red
// and blue or black and white, the largest difference allowed in each channel, and a description
// used in messages.
struct Kind {
    const char *format;
    QSize size;
    bool colour;
    int tolerance;
    const char *look;
};

const Kind *kindOf(const QString &format)
{
    // A static table searched linearly by extension. A format not in it gives nullptr, and then
    // bytes() and writeAs() return empty results.
    static const Kind kinds[] = {
        {"jpg", {16, 8}, true, 40, "JPEG, quality 95"},
        {"gif", {16, 8}, true, 0, "GIF, two palette colours"},
        {"bmp", {16, 8}, true, 0, "BMP, 24 bits"},
        {"iff", {16, 8}, true, 0, "IFF ILBM, one plane and a colour map"},
        {"lbm", {16, 8}, true, 0, "IFF PBM (chunky, 8 bits), ByteRun1"},
        {"png", {16, 8}, true, 0, "PNG"},
        {"gem", {16, 8}, true, 4, "GEM IMG (XIMG), two planes with a colour table"},
        {"img", {16, 8}, false, 0, "GEM IMG, one plane"},
        {"cut", {16, 8}, false, 0, "DR Halo CUT without a palette file"},
        {"mac", {576, 720}, false, 0, "MacPaint"},
        {"msp", {16, 8}, false, 0, "Microsoft Paint 2"},
        {"art", {16, 8}, false, 0, "PFS: 1st Publisher ART"},
        {"pic", {16, 8}, true, 4, "PC Paint / Pictor, 256 colours, VGA palette"},
        {"hrz", {256, 240}, true, 8, "HRZ slow-scan TV, 6-bit samples"},
        {"ras", {16, 8}, true, 0, "Sun raster, colour-mapped"},
        {"tga", {16, 8}, true, 0, "Targa, 24 bits, no footer"},
        {"tif", {16, 8}, true, 0, "TIFF, uncompressed"},
        {"cur", {16, 8}, true, 0, "Windows cursor, 32 bits"},
        {"dib", {16, 8}, true, 0, "DIB: a BMP without its file header"},
        {"emf", {16, 8}, true, 0, "EMF holding one 24-bit bitmap (EMR_STRETCHDIBITS)"},
        {"ico", {16, 8}, true, 0, "Windows icon, two colours"},
        {"rle", {16, 8}, true, 0, "Utah RLE"},
        {"wmf", {16, 8}, true, 0, "WMF drawing two rectangles (edges may be blended)"},
        {"wpg", {16, 8}, true, 0, "WordPerfect Graphics 1, 8-bit bitmap with a colour map"},
        {"pcx", {16, 8}, true, 0, "PCX, 8 bits with a 256-colour palette"},
        {"pict", {16, 8}, true, 0, "Apple PICT 2"},
    };
    for (const Kind &k : kinds)
        if (format == QLatin1String(k.format))
            return &k;
    return nullptr;
}

} // namespace

QStringList PictureFixtures::extensions()
{
    // formats() is this list plus pict, so pict is the one table entry missing here.
    return {"jpg", "gif", "bmp", "iff", "lbm", "png", "gem", "img", "cut",
            "mac", "msp", "art", "pic", "hrz", "ras", "tga", "tif", "cur",
            "dib", "emf", "ico", "rle", "wmf", "wpg", "pcx"};
}

QStringList PictureFixtures::formats()
{
    return extensions() << QStringLiteral("pict");
}

QByteArray PictureFixtures::bytes(const QString &format)
{
    // Formats not in the table yield nothing, even if a matching file exists in the folder.
    if (!kindOf(format))
        return {};
    if (format == "lbm")
        return lbm();
    if (format == "gem")
        return gem();
    if (format == "msp")
        return msp();
    if (format == "cut")
        return cut();
    if (format == "hrz")
        return hrz();
    if (format == "pic")
        return pcPaint();
    if (format == "emf")
        return emf();
    if (format == "wmf")
        return wmf();
    if (format == "wpg")
        return wpg();
    if (format == "cur")
        return cur();
    // A DIB is a BMP without its 14-byte file header, so the kept BMP is reused with those bytes
    // dropped.
    if (format == "dib")
        return kept(QStringLiteral("picture.bmp")).mid(14);
    // Every other format is read as picture.<format> from the fixtures folder.
    return kept(QStringLiteral("picture.") + format);
}

PictureFixtures::Fixture PictureFixtures::write(const QString &format, const QString &folder)
{
    // Writes the file as picture.<format> inside folder.
    return writeAs(format, QDir(folder).filePath(QStringLiteral("picture.") + format));
}

PictureFixtures::Fixture PictureFixtures::writeAs(const QString &format, const QString &filePath)
{
    Fixture f;
    f.format = format;
    const Kind *kind = kindOf(format);
    // An unknown format gives a Fixture with only format set and an empty path.
    if (!kind)
        return f;
    f.size = kind->size;
    f.colour = kind->colour;
    f.left = kind->colour ? Red : Black;
    f.right = kind->colour ? Blue : White;
    f.tolerance = kind->tolerance;
    // For bmp this reads "BMP, 24 bits: 16 x 8, left half red, right half blue".
    f.description = QStringLiteral("%1: %2 x %3, left half %4, right half %5")
                        .arg(QLatin1String(kind->look))
                        .arg(f.size.width())
                        .arg(f.size.height())
                        .arg(kind->colour ? "red" : "black", kind->colour ? "blue" : "white");
    const QByteArray data = bytes(format);
    // QSaveFile writes to a temporary file and renames it on commit, so a file at filePath is
    // never half written. Any failure leaves path empty, which is how callers tell.
    QSaveFile file(filePath);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() ||
        !file.commit())
        return f;
    f.path = filePath;
    return f;
}

bool PictureFixtures::matches(const QImage &image, const Fixture &fixture, QString *why)
{
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    if (image.isNull())
        return fail(QStringLiteral("no picture (%1)").arg(fixture.description));
    // Samples the middle row at a quarter and at three quarters of the width, well inside each
    // half; for 16 × 8 that is (4, 4) and (12, 4).
    const int y = image.height() / 2;
    const struct {
        int x;
        QRgb want;
        const char *half;
    } points[] = {{image.width() / 4, fixture.left, "left"},
                  {(image.width() * 3) / 4, fixture.right, "right"}};
    for (const auto &p : points) {
        const QRgb got = image.pixel(p.x, y);
        // Each channel must lie within tolerance of the wanted one. With tolerance 4, a red of 251
        // still passes for 255.
        if (std::abs(qRed(got) - qRed(p.want)) > fixture.tolerance ||
            std::abs(qGreen(got) - qGreen(p.want)) > fixture.tolerance ||
            std::abs(qBlue(got) - qBlue(p.want)) > fixture.tolerance)
            return fail(QStringLiteral("%1 half is %2, not %3 (%4)")
                            .arg(QLatin1String(p.half), QColor(got).name(), QColor(p.want).name(),
                                 fixture.description));
    }
    return true;
}

QByteArray PictureFixtures::wmfFile(const QByteArray &records, int objects, QSize box)
{
    // Every record starts with its size in words; the header names the largest.
    qint64 largest = 0;
    // Walks the records by their word counts. A count below 3 cannot be a record and stops the
    // walk, as does having fewer than 4 bytes left. For wmf() the largest record is the pen's, at
    // 8 words.
    for (qsizetype at = 0; at + 4 <= records.size();) {
        const qint64 words = qFromLittleEndian<quint32>(records.constData() + at);
        if (words < 3)
            break;
        largest = std::max(largest, words);
        at += 2 * words;
    }
    QByteArray head;
    // File type 1, a header of 9 words, version 0x0300, then the file size in words counting this
    // 18-byte header: (18 + records.size()) / 2.
    le16(head, 1);
    le16(head, 9);
    le16(head, 0x0300);
    le32(head, (18 + records.size()) / 2);
    le16(head, objects);
    le32(head, largest);
    le16(head, 0);

    QByteArray placeable;
    // Key, handle 0, bounding box, 72 units an inch and a reserved word, then a checksum.
    le32(placeable, 0x9ac6cdd7);
    le16(placeable, 0);
    for (const int v : {0, 0, box.width(), box.height()})
        le16(placeable, v);
    le16(placeable, 72);
    le32(placeable, 0);
    quint16 check = 0;
    // The checksum is the XOR of the ten words before it, so the 22-byte placeable header XORs to
    // zero over all eleven of its words.
    for (int i = 0; i < placeable.size(); i += 2)
        check ^= qFromLittleEndian<quint16>(placeable.constData() + i);
    le16(placeable, check);
    // The placeable header comes first, then the standard header, then the records.
    return placeable + head + records;
}

#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Small real pictures of every picture extension the program accepts, for tests that read
// pictures through any part of the program.
//
// Every fixture has a known size and two known halves: the left half (x < width / 2) is one
// colour and the right half another. Where the format holds colour that is red (#ff0000) on the
// left and blue (#0000ff) on the right; where it is black and white (MacPaint, PFS ART, GEM IMG
// of one plane, MS Paint, DR Halo CUT without its palette file) it is black on the left and white
// on the right. Most are 16 x 8 pixels; MacPaint is always 576 x 720 and HRZ 256 x 240.
//
// The files that GraphicsMagick or netpbm can write are kept in tests/imaging/formats/fixtures
// (made by its make-fixtures script) and copied; the others are written byte by byte here from
// the format's published layout.
//
//     const PictureFixtures::Fixture f = PictureFixtures::write("pcx", dir.path());
//     QImage image = QImageReader(f.path).read();
//     EXPECT_EQ(image.size(), f.size);
//     QString why;
//     EXPECT_TRUE(PictureFixtures::matches(image, f, &why)) << qPrintable(why);
class PictureFixtures
{
public:
    struct Fixture {
        QString path;        // the file written; empty when the format is unknown or writing failed
        QString format;      // what was asked for: an extension, or "pict"
        QSize size;          // the picture's own size in pixels
        QRgb left = 0;       // colour of the left half
        QRgb right = 0;      // colour of the right half
        int tolerance = 0;   // allowed difference per channel (lossy or 6-bit formats)
        bool colour = false; // false: a black and white format (left black, right white)
        QString description; // what it should look like, for failure messages
    };

    // The 25 picture extensions the program accepts, lower case, in the program's order:
    // jpg gif bmp iff lbm png gem img cut mac msp art pic hrz ras tga tif cur dib emf ico rle wmf
    // wpg pcx.
    static QStringList extensions();

    // extensions() and "pict" (an Apple PICT picture; the "pic" fixture is PC Paint).
    static QStringList formats();

    // Writes the fixture of a format (one of formats()) as folder/picture.<format>.
    static Fixture write(const QString &format, const QString &folder);

    // Writes the fixture of a format under any file name (a PNG named .pcx, a PICT named .pic).
    static Fixture writeAs(const QString &format, const QString &filePath);

    // The fixture's bytes, as write() stores them; empty for an unknown format.
    static QByteArray bytes(const QString &format);

    // A Windows metafile: its records (the end record last) behind the metafile header and a
    // placeable header framing box at 72 units an inch. objects: how many objects the records
    // hold at most at once.
    static QByteArray wmfFile(const QByteArray &records, int objects, QSize box);

    // True when the image shows the fixture's two halves. Only the colours are checked, at the
    // middle of each half, so a picture scaled to any size (a preview, a thumbnail) matches too;
    // compare the size yourself when it matters. why gets a readable reason on a mismatch.
    static bool matches(const QImage &image, const Fixture &fixture, QString *why = nullptr);
};

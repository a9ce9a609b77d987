/*
 * Builds an uncompressed Flash movie out of Qt painter paths, brushes and transforms. Each public
 * call encodes one tag through BitWriter, frames it with a tag header and appends it to m_tags, so
 * the calls' order is the playback order. defineShape turns a path into closed contours of
 * straight and quadratic edges in twips, bounds them, and writes each contour with the single fill
 * on its inner side. finish puts the stage rectangle, frame rate and the count kept by showFrame
 * in front of the tags and adds the end tag, so it belongs after the last showFrame.
 */
#include "swfwriter.h"

#include "bitwriter.h"

#include <QGradient>
#include <QLineF>
#include <QList>
#include <QPoint>
#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

// Each code goes into the upper ten bits of the 16-bit tag header written by SwfWriter::tag.
enum TagCode {
    TagEnd = 0,
    TagShowFrame = 1,
    TagSetBackgroundColor = 9,
    TagPlaceObject2 = 26,
    TagDefineShape3 = 32,
};

// Flash coordinates are twips, twenty to a pixel: 10.5 px becomes 210 twips.
constexpr double TwipsPerPixel = 20.0;

// Edge deltas carry at most 17 bits (a 4-bit count of bits minus two).
constexpr int MaxEdgeBits = 17;

// Rounds each axis to the nearest twip, e.g. (1.26, -0.5) px gives 25.2 and -10, so (25, -10).
QPoint toTwips(QPointF p)
{
    return {int(std::lround(p.x() * TwipsPerPixel)), int(std::lround(p.y() * TwipsPerPixel))};
}

// One edge in absolute twips; a straight edge has no control point.
struct Edge {
    bool curved;
    // Read only when curved is set.
    QPoint control;
    QPoint anchor;
};

// Edges follow one another from start; each edge begins at the previous anchor. After contoursOf
// closes it, the last anchor equals start.
struct Contour {
    QPoint start;
    QList<Edge> edges;
};

// Flash knows straight and quadratic edges only. Each cubic is halved and each half becomes the
// quadratic that best matches both of its control points: for arcs of 45 degrees or less the
// difference is far below a twip.
void addCubic(Contour &contour, QPointF p0, QPointF c1, QPointF c2, QPointF p3)
{
    // De Casteljau split at t = 0.5; mid is the point on the cubic where the two halves meet.
    const QPointF p01 = (p0 + c1) / 2, p12 = (c1 + c2) / 2, p23 = (c2 + p3) / 2;
    const QPointF p012 = (p01 + p12) / 2, p123 = (p12 + p23) / 2;
    const QPointF mid = (p012 + p123) / 2;
    const auto quadratic = [&](QPointF a, QPointF b, QPointF c, QPointF d) {
        // The mean of the two one-ended estimates (3b - a)/2 and (3c - d)/2. A straight cubic
        // stays straight: a=(0,0), b=(1,0), c=(2,0), d=(3,0) gives (1.5,0).
        const QPointF control = (3 * (b + c) - a - d) / 4;
        contour.edges.append({true, toTwips(control), toTwips(d)});
    };
    // Only control and end are stored; the start of each half is the anchor already in the
    // contour, so the second half begins at mid.
    quadratic(p0, p01, p012, mid);
    quadratic(mid, p123, p23, p3);
}

// Walks Qt's element list, where a cubic is a CurveTo holding the first control point followed by
// two data elements with the second control point and the end. at keeps the current point in
// pixels as the cubic's start.
QList<Contour> contoursOf(const QPainterPath &path)
{
    QList<Contour> contours;
    QPointF at;
    // Appends a straight edge back to the start when a contour ends elsewhere, so every subpath
    // comes out closed. A lone moveTo has end equal to start and gets no edge.
    const auto close = [&contours] {
        if (contours.isEmpty())
            return;
        Contour &c = contours.last();
        const QPoint end = c.edges.isEmpty() ? c.start : c.edges.last().anchor;
        if (end != c.start)
            c.edges.append({false, {}, c.start});
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            // The previous contour is finished before the next one starts.
            close();
            contours.append({toTwips(e), {}});
            at = e;
        } else if (e.isLineTo()) {
            contours.last().edges.append({false, {}, toTwips(e)});
            at = e;
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            addCubic(contours.last(), at, e, c2, end);
            at = end;
            // Skips the two data elements just consumed.
            i += 2;
        }
    }
    close();
    return contours;
}

// Twice the area in screen coordinates (y down): positive for a clockwise contour. The control
// points stand in for the curves, which is enough for the sign.
qint64 signedArea(const Contour &c)
{
    // Shoelace sum. Screen square (0,0), (10,0), (10,10), (0,10) adds 0 + 100 + 100 + 0 = 200,
    // twice its area, positive.
    qint64 sum = 0;
    QPoint from = c.start;
    const auto step = [&](QPoint to) {
        // 64-bit products, since twip coordinates multiplied together can pass the 32-bit range.
        sum += qint64(from.x()) * to.y() - qint64(to.x()) * from.y();
        from = to;
    };
    for (const Edge &e : c.edges) {
        if (e.curved)
            step(e.control);
        step(e.anchor);
    }
    step(c.start);
    return sum;
}

int edgeBits(std::initializer_list<qint32> deltas)
{
    // At least 2 bits, because the record stores bits - 2 in four bits; hence the upper limit of
    // 15 + 2.
    const int bits = std::max(2, BitWriter::signedBits(deltas));
    if (bits > MaxEdgeBits)
        qFatal("shape edge too long for a Flash edge record");
    return bits;
}

void writeEdge(BitWriter &out, QPoint &at, const Edge &edge)
{
    if (edge.curved) {
        // A curved record holds the control point relative to the current point and the anchor
        // relative to the control point.
        const QPoint c = edge.control - at, a = edge.anchor - edge.control;
        // A curve with both deltas zero ends where it starts and is dropped; at needs no update.
        if (c.isNull() && a.isNull())
            return;
        const int bits = edgeBits({c.x(), c.y(), a.x(), a.y()});
        out.writeUB(1, 1); // edge record
        out.writeUB(0, 1); // curved
        out.writeUB(bits - 2, 4);
        out.writeSB(c.x(), bits);
        out.writeSB(c.y(), bits);
        out.writeSB(a.x(), bits);
        out.writeSB(a.y(), bits);
    } else {
        const QPoint d = edge.anchor - at;
        if (d.isNull())
            return;
        const int bits = edgeBits({d.x(), d.y()});
        out.writeUB(1, 1); // edge record
        out.writeUB(1, 1); // straight
        out.writeUB(bits - 2, 4);
        // A general line holds both deltas; otherwise one flag picks vertical or horizontal and
        // only the non-zero delta is written, e.g. (0, -40) writes vertical and -40.
        if (d.x() != 0 && d.y() != 0) {
            out.writeUB(1, 1); // general line
            out.writeSB(d.x(), bits);
            out.writeSB(d.y(), bits);
        } else {
            out.writeUB(0, 1);
            out.writeUB(d.x() == 0 ? 1 : 0, 1); // vertical
            out.writeSB(d.x() == 0 ? d.y() : d.x(), bits);
        }
    }
    // Later deltas are taken from this anchor.
    at = edge.anchor;
}

} // namespace

SwfWriter::SwfWriter(QSize stage, double framesPerSecond, int version)
    : m_stage(stage), m_rate(framesPerSecond), m_version(version)
{
}

// Example: ShowFrame with an empty body gives 1 << 6 = 0x0040. Bodies of 63 bytes or more take the
// long form.
void SwfWriter::tag(int code, const QByteArray &body)
{
    BitWriter out;
    // Short tag headers hold lengths up to 62; 63 announces a 32-bit length.
    if (body.size() < 0x3F) {
        out.writeU16(quint16(code << 6 | body.size()));
    } else {
        out.writeU16(quint16(code << 6 | 0x3F));
        out.writeU32(quint32(body.size()));
    }
    out.writeBytes(body);
    m_tags += out.bytes();
}

// Red, green and blue only; the colour's alpha is not written.
void SwfWriter::setBackground(const QColor &color)
{
    BitWriter out;
    out.writeU8(quint8(color.red()));
    out.writeU8(quint8(color.green()));
    out.writeU8(quint8(color.blue()));
    tag(TagSetBackgroundColor, out.bytes());
}

// The bounds take in control points: a quadratic lies inside the triangle of its points, so the
// rectangle covers the curves too.
quint16 SwfWriter::defineShape(const QPainterPath &outline, const QBrush &fill)
{
    const QList<Contour> contours = contoursOf(outline);
    int xMin = INT_MAX, xMax = INT_MIN, yMin = INT_MAX, yMax = INT_MIN;
    const auto extend = [&](QPoint p) {
        xMin = std::min(xMin, p.x());
        xMax = std::max(xMax, p.x());
        yMin = std::min(yMin, p.y());
        yMax = std::max(yMax, p.y());
    };
    for (const Contour &c : contours) {
        extend(c.start);
        for (const Edge &e : c.edges) {
            if (e.curved)
                extend(e.control);
            extend(e.anchor);
        }
    }
    // An empty path gets a zero rectangle instead of the INT_MAX and INT_MIN starting values.
    if (contours.isEmpty())
        xMin = xMax = yMin = yMax = 0;

    // Ids count up from 1, one for each defined shape.
    const quint16 id = m_nextCharacter++;
    BitWriter out;
    out.writeU16(id);
    writeRect(out, xMin, xMax, yMin, yMax);
    // One fill style and no line styles, so one bit of fill index is enough for indices 0 and 1,
    // and line indices take none.
    out.writeU8(1); // fill styles
    writeFill(out, fill);
    out.writeU8(0);    // line styles
    out.writeUB(1, 4); // fill index bits
    out.writeUB(0, 4); // line index bits

    for (const Contour &c : contours) {
        // Style change: move to the contour's start and put the fill on its inner side. Fill 1
        // lies right of the edges, inside a contour that runs clockwise on screen; fill 0 left.
        const bool clockwise = signedArea(c) >= 0;
        out.writeUB(0, 1); // non-edge record
        out.writeUB(0, 1); // new styles
        out.writeUB(0, 1); // line style
        out.writeUB(1, 1); // fill style 1
        out.writeUB(1, 1); // fill style 0
        out.writeUB(1, 1); // move to
        // The move-to coordinates take a 5-bit count of their own, not the edge records' bits - 2
        // form.
        const int bits = BitWriter::signedBits({c.start.x(), c.start.y()});
        out.writeUB(quint32(bits), 5);
        out.writeSB(c.start.x(), bits);
        out.writeSB(c.start.y(), bits);
        // A counter-clockwise contour gets fill 0 = 1 and fill 1 = 0, putting the fill on its
        // left, which is again its inside.
        out.writeUB(clockwise ? 0 : 1, 1); // fill style 0
        out.writeUB(clockwise ? 1 : 0, 1); // fill style 1
        // The first edge's deltas are measured from the move-to point.
        QPoint at = c.start;
        for (const Edge &e : c.edges)
            writeEdge(out, at, e);
    }
    // A non-edge flag followed by five clear state flags ends the shape records.
    out.writeUB(0, 6); // end of shape
    tag(TagDefineShape3, out.bytes());
    return id;
}

void SwfWriter::place(quint16 character, quint16 depth, const QTransform &matrix,
                      std::optional<qreal> alpha)
{
    placeObject(character, depth, matrix, alpha);
}

void SwfWriter::move(quint16 depth, const QTransform &matrix, std::optional<qreal> alpha)
{
    placeObject(std::nullopt, depth, matrix, alpha);
}

// Flag examples: place with an alpha gives 0x04 | 0x08 | 0x02 = 0x0E; move without one gives 0x05.
void SwfWriter::placeObject(std::optional<quint16> character, quint16 depth,
                            const QTransform &matrix, std::optional<qreal> alpha)
{
    BitWriter out;
    quint8 flags = 0x04; // has matrix
    if (alpha)
        flags |= 0x08; // has colour transform
    if (character)
        flags |= 0x02; // has character
    else
        flags |= 0x01; // moves what stands on the depth
    out.writeU8(flags);
    out.writeU16(depth);
    if (character)
        out.writeU16(*character);
    // Only the translation is turned into twips; the scale and rotation terms carry no unit.
    writeMatrix(out, QTransform(matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(),
                                matrix.dx() * TwipsPerPixel, matrix.dy() * TwipsPerPixel));
    if (alpha) {
        // Multiply terms only, in 8.8 fixed point: colours unchanged, alpha scaled.
        const qint32 one = 256;
        // Clamped to 0..1 and scaled to 8.8: 0.5 becomes 128, 1.0 becomes 256.
        const qint32 a = qint32(std::lround(std::clamp(*alpha, 0.0, 1.0) * 256));
        const int bits = BitWriter::signedBits({one, a});
        out.writeUB(0, 1); // add terms
        out.writeUB(1, 1); // multiply terms
        // The colour transform's bit count takes four bits where rectangles and matrices take
        // five.
        out.writeUB(quint32(bits), 4);
        out.writeSB(one, bits);
        out.writeSB(one, bits);
        out.writeSB(one, bits);
        out.writeSB(a, bits);
        // The colour transform ends on a byte boundary.
        out.align();
    }
    tag(TagPlaceObject2, out.bytes());
}

void SwfWriter::showFrame()
{
    tag(TagShowFrame, {});
    ++m_frames;
}

// Const, so it can be called again after more tags. A 640 x 480 stage gives a rectangle of
// 0..12800 by 0..9600 twips; 25 frames per second are written as 6400.
QByteArray SwfWriter::finish() const
{
    BitWriter head;
    writeRect(head, 0, m_stage.width() * int(TwipsPerPixel), 0,
              m_stage.height() * int(TwipsPerPixel));
    head.writeU16(quint16(std::lround(m_rate * 256))); // 8.8 fixed point
    head.writeU16(quint16(m_frames));
    const QByteArray rest = head.bytes();

    // The length field counts the whole file: the 3-byte signature, version byte and 4-byte
    // length, then the header, the tags and the 2-byte end tag.
    constexpr int endTagSize = 2, signatureAndLength = 8;
    BitWriter file;
    file.writeBytes("FWS");
    file.writeU8(quint8(m_version));
    file.writeU32(quint32(signatureAndLength + rest.size() + m_tags.size() + endTagSize));
    file.writeBytes(rest);
    file.writeBytes(m_tags);
    file.writeU16(TagEnd);
    return file.bytes();
}

// One 5-bit bit count shared by all four values, then padding to a byte.
void SwfWriter::writeRect(BitWriter &out, int xMin, int xMax, int yMin, int yMax)
{
    const int bits = BitWriter::signedBits({xMin, xMax, yMin, yMax});
    out.writeUB(quint32(bits), 5);
    out.writeSB(xMin, bits);
    out.writeSB(xMax, bits);
    out.writeSB(yMin, bits);
    out.writeSB(yMax, bits);
    out.align();
}

// Scale, rotation and translation are each optional; the identity scale (1 << 16) and zero
// rotation cost a single 0 bit. The translation field always has its 5-bit count, 0 when both
// offsets are zero.
void SwfWriter::writeMatrix(BitWriter &out, const QTransform &m)
{
    const qint32 sx = BitWriter::fixed(m.m11()), sy = BitWriter::fixed(m.m22());
    const qint32 r0 = BitWriter::fixed(m.m12()), r1 = BitWriter::fixed(m.m21());
    const qint32 tx = qint32(std::lround(m.dx())), ty = qint32(std::lround(m.dy()));
    const qint32 one = 1 << 16;
    if (sx != one || sy != one) {
        const int bits = BitWriter::signedBits({sx, sy});
        out.writeUB(1, 1);
        out.writeUB(quint32(bits), 5);
        out.writeSB(sx, bits);
        out.writeSB(sy, bits);
    } else {
        out.writeUB(0, 1);
    }
    if (r0 != 0 || r1 != 0) {
        const int bits = BitWriter::signedBits({r0, r1});
        out.writeUB(1, 1);
        out.writeUB(quint32(bits), 5);
        out.writeSB(r0, bits);
        out.writeSB(r1, bits);
    } else {
        out.writeUB(0, 1);
    }
    const int bits = (tx != 0 || ty != 0) ? BitWriter::signedBits({tx, ty}) : 0;
    out.writeUB(quint32(bits), 5);
    if (bits > 0) {
        out.writeSB(tx, bits);
        out.writeSB(ty, bits);
    }
    out.align();
}

// Unlike setBackground, this writes the alpha as well.
void SwfWriter::writeRgba(BitWriter &out, const QColor &color)
{
    out.writeU8(quint8(color.red()));
    out.writeU8(quint8(color.green()));
    out.writeU8(quint8(color.blue()));
    out.writeU8(quint8(color.alpha()));
}

// Brushes without a gradient, and gradients other than linear and radial, are written as a solid
// fill of fill.color().
void SwfWriter::writeFill(BitWriter &out, const QBrush &fill)
{
    const QGradient *gradient = fill.gradient();
    if (!gradient || (gradient->type() != QGradient::LinearGradient &&
                      gradient->type() != QGradient::RadialGradient)) {
        out.writeU8(0x00); // solid
        writeRgba(out, fill.color());
        return;
    }

    // A gradient is drawn in a square of 32768 twips around the origin; the matrix lays that
    // square onto the shape.
    constexpr double square = 32768.0;
    QTransform toShape;
    if (gradient->type() == QGradient::LinearGradient) {
        const auto *linear = static_cast<const QLinearGradient *>(gradient);
        // Linear example: a stop line from (0,0) to (100,0) px is 2000 twips long, so scale is
        // 2000/32768, angle 0 and centre (1000,0); the square's width of -16384..16384 lands on
        // 0..2000.
        const QLineF axis(linear->start() * TwipsPerPixel, linear->finalStop() * TwipsPerPixel);
        const double scale = axis.length() / square;
        const double angle = std::atan2(axis.dy(), axis.dx());
        const QPointF centre = axis.center();
        toShape =
            QTransform(std::cos(angle) * scale, std::sin(angle) * scale, -std::sin(angle) * scale,
                       std::cos(angle) * scale, centre.x(), centre.y());
        out.writeU8(0x10);
    } else {
        const auto *radial = static_cast<const QRadialGradient *>(gradient);
        // The diameter in twips fills the square's width: radius 50 px gives 2000/32768.
        const double scale = radial->radius() * TwipsPerPixel * 2 / square;
        const QPointF centre = radial->center() * TwipsPerPixel;
        toShape = QTransform(scale, 0, 0, scale, centre.x(), centre.y());
        out.writeU8(0x12);
    }
    writeMatrix(out, toShape);

    // Older players take at most eight colour stops.
    QGradientStops stops = gradient->stops();
    // Stops after the eighth are dropped.
    if (stops.size() > 8)
        stops.resize(8);
    out.writeUB(0, 2); // spread: pad
    out.writeUB(0, 2); // interpolation: normal
    // Two, two and four bits make one byte, so the stop ratios start byte-aligned.
    out.writeUB(quint32(stops.size()), 4);
    for (const QGradientStop &stop : stops) {
        // Position 0..1 as a ratio 0..255: 0.5 becomes 128.
        out.writeU8(quint8(std::lround(std::clamp(stop.first, 0.0, 1.0) * 255)));
        writeRgba(out, stop.second);
    }
}

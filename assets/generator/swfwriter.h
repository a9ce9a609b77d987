#pragma once

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QPainterPath>
#include <QSize>
#include <QTransform>
#include <optional>

class BitWriter;

// Writes an uncompressed Flash movie: shapes filled with a solid colour or a linear or radial
// gradient, placed on depths and moved frame by frame. Geometry is given in pixels; the writer
// turns it into twips.
class SwfWriter
{
public:
    SwfWriter(QSize stage, double framesPerSecond, int version = 6);

    void setBackground(const QColor &color);

    // Defines a shape from the outline and returns its character id. Every subpath is closed
    // and filled whichever way it runs (no holes); curves become quadratic edges.
    quint16 defineShape(const QPainterPath &outline, const QBrush &fill);

    // Puts a character on a depth, or moves what stands there. An alpha, once given, stays
    // until the next one.
    void place(quint16 character, quint16 depth, const QTransform &matrix,
               std::optional<qreal> alpha = std::nullopt);
    void move(quint16 depth, const QTransform &matrix, std::optional<qreal> alpha = std::nullopt);

    void showFrame();
    int frameCount() const { return m_frames; }

    // The whole file: header, the tags so far and the end tag.
    QByteArray finish() const;

private:
    void tag(int code, const QByteArray &body);
    void placeObject(std::optional<quint16> character, quint16 depth, const QTransform &matrix,
                     std::optional<qreal> alpha);

    static void writeRect(BitWriter &out, int xMin, int xMax, int yMin, int yMax);
    static void writeMatrix(BitWriter &out, const QTransform &matrix); // translation in twips
    static void writeRgba(BitWriter &out, const QColor &color);
    static void writeFill(BitWriter &out, const QBrush &fill);

    QSize m_stage;
    double m_rate;
    int m_version;
    QByteArray m_tags;
    quint16 m_nextCharacter = 1;
    int m_frames = 0;
};

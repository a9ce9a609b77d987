#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <initializer_list>

// Packs the bit fields of Flash records (most significant bit first) and the little-endian
// integers around them. Byte writes first finish the pending partial byte, as the format wants.
class BitWriter
{
public:
    void writeUB(quint32 value, int bits);
    void writeSB(qint32 value, int bits);
    void writeFB(double value, int bits); // signed 16.16 fixed point
    void align();                         // pads the pending byte with zero bits

    void writeU8(quint8 value);
    void writeU16(quint16 value);
    void writeU32(quint32 value);
    void writeBytes(const QByteArray &bytes);

    // Everything written so far; a pending partial byte is padded.
    QByteArray bytes();

    static int unsignedBits(quint32 value);
    static int signedBits(qint32 value);
    static int signedBits(std::initializer_list<qint32> values); // the widest of them
    static qint32 fixed(double value);                           // to 16.16 fixed point

private:
    QByteArray m_bytes;
    quint32 m_pending = 0;
    int m_pendingBits = 0;
};

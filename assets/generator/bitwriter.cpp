/*
 * Builds a byte array from bit fields written most significant bit first, with pending bits held
 * until a byte fills. Byte-sized writes and bytes() first pad the pending bits with zeros to a
 * byte boundary. Multi-byte integers are written low byte first, and helpers work out how many
 * bits a value needs, including for 16.16 fixed-point numbers.
 */
#include "bitwriter.h"

#include <algorithm>
#include <cmath>

void BitWriter::writeUB(quint32 value, int bits)
{
    // Example: writeUB(5, 3) shifts in 1, 0, 1. Bits above the count are dropped.
    for (int i = bits - 1; i >= 0; --i) {
        m_pending = (m_pending << 1) | ((value >> i) & 1u);
        if (++m_pendingBits == 8) {
            m_bytes.append(char(m_pending & 0xFF));
            m_pending = 0;
            m_pendingBits = 0;
        }
    }
}

void BitWriter::writeSB(qint32 value, int bits)
{
    // Two's complement: the low bits of the value are its encoding.
    writeUB(quint32(value), bits);
}

void BitWriter::writeFB(double value, int bits)
{
    writeSB(fixed(value), bits);
}

void BitWriter::align()
{
    // Zero bits fill out the current byte; nothing is written when it is already aligned.
    if (m_pendingBits > 0)
        writeUB(0, 8 - m_pendingBits);
}

void BitWriter::writeU8(quint8 value)
{
    align();
    m_bytes.append(char(value));
}

void BitWriter::writeU16(quint16 value)
{
    // Low byte first: writeU16(0x1234) appends 0x34, then 0x12.
    writeU8(value & 0xFF);
    writeU8(value >> 8);
}

void BitWriter::writeU32(quint32 value)
{
    writeU16(value & 0xFFFF);
    writeU16(value >> 16);
}

void BitWriter::writeBytes(const QByteArray &bytes)
{
    align();
    m_bytes.append(bytes);
}

// Pads any pending bits, so a later bit write starts a fresh byte.
QByteArray BitWriter::bytes()
{
    align();
    return m_bytes;
}

// Example: 5 needs 3 bits, and 0 needs none.
int BitWriter::unsignedBits(quint32 value)
{
    int bits = 0;
    while (value != 0) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

// Example: -4 complements to 3, which needs 2 bits, plus the sign bit gives 3 bits, written as
// 100.
int BitWriter::signedBits(qint32 value)
{
    // One sign bit above the magnitude bits; a negative value needs as many as its complement.
    return unsignedBits(quint32(value < 0 ? ~value : value)) + 1;
}

int BitWriter::signedBits(std::initializer_list<qint32> values)
{
    // Starting at 1 means an empty list still gives one bit.
    int bits = 1;
    for (qint32 v : values)
        bits = std::max(bits, signedBits(v));
    return bits;
}

qint32 BitWriter::fixed(double value)
{
    // 16.16 fixed point, rounded to the nearest step: 1.5 becomes 98304.
    return qint32(std::lround(value * 65536.0));
}

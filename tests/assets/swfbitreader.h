#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <stdexcept>

// Reads Flash bit fields (most significant bit first) and little-endian integers, failing
// loudly on any read past the end so that a broken record cannot pass unnoticed.
class SwfBitReader
{
public:
    explicit SwfBitReader(const QByteArray &bytes, qsizetype start = 0, qsizetype end = -1)
        : m_bytes(bytes), m_byte(start), m_end(end < 0 ? bytes.size() : end)
    {
    }

    quint32 ub(int bits)
    {
        quint32 v = 0;
        for (int i = 0; i < bits; ++i) {
            if (m_byte >= m_end)
                throw std::out_of_range("bit read past the end");
            const int bit = (quint8(m_bytes[m_byte]) >> (7 - m_bit)) & 1;
            v = (v << 1) | quint32(bit);
            if (++m_bit == 8) {
                m_bit = 0;
                ++m_byte;
            }
        }
        return v;
    }
    qint32 sb(int bits)
    {
        const quint32 v = ub(bits);
        if (bits > 0 && bits < 32 && (v >> (bits - 1)) & 1)
            return qint32(v | (~0u << bits));
        return qint32(v);
    }
    void align()
    {
        if (m_bit != 0) {
            m_bit = 0;
            ++m_byte;
        }
    }
    quint8 u8()
    {
        align();
        return quint8(ub(8));
    }
    quint16 u16()
    {
        const quint16 low = u8();
        return quint16(low | u8() << 8);
    }
    quint32 u32()
    {
        const quint32 low = u16();
        return low | quint32(u16()) << 16;
    }
    void skip(qsizetype bytes)
    {
        align();
        if (m_byte + bytes > m_end)
            throw std::out_of_range("skip past the end");
        m_byte += bytes;
    }
    qsizetype position() const { return m_byte; } // of the next whole byte once aligned

private:
    const QByteArray &m_bytes;
    qsizetype m_byte;
    qsizetype m_end;
    int m_bit = 0;
};

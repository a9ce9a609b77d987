#pragma once

#include <QByteArray>
#include <QtGlobal>

// Bounds-checked numbers from a file's bytes: a read past the end gives 0 and marks the reader
// as overrun, so a decoder checks once after a run of reads instead of before each.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray &bytes) : m_data(bytes) {}

    qsizetype size() const { return m_data.size(); }
    bool has(qsizetype at, qsizetype count) const
    {
        return at >= 0 && count >= 0 && at <= m_data.size() && count <= m_data.size() - at;
    }
    bool overrun() const { return m_overrun; }
    const uchar *at(qsizetype offset) const
    {
        return reinterpret_cast<const uchar *>(m_data.constData()) + offset;
    }

    uint u8(qsizetype at) const { return has(at, 1) ? uchar(m_data[at]) : miss(); }
    uint le16(qsizetype at) const { return u8(at) | u8(at + 1) << 8; }
    uint be16(qsizetype at) const { return u8(at) << 8 | u8(at + 1); }
    quint32 le32(qsizetype at) const { return le16(at) | quint32(le16(at + 2)) << 16; }
    quint32 be32(qsizetype at) const { return quint32(be16(at)) << 16 | be16(at + 2); }
    qint32 sle32(qsizetype at) const { return qint32(le32(at)); }
    bool matches(qsizetype at, const char *text, qsizetype count) const
    {
        return has(at, count) && m_data.mid(at, count) == QByteArray(text, count);
    }

private:
    uint miss() const
    {
        m_overrun = true;
        return 0;
    }

    const QByteArray &m_data;
    mutable bool m_overrun = false;
};

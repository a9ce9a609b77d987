/*
 * Decodes the binary XSETTINGS property and turns a Pango font description into a QFont. Reader
 * walks the bytes with a cursor in the byte order the data declares. Once a read would run past
 * the end, it marks itself failed, and every later read gives zero or an empty array. This lets
 * parse read on without checks and test ok() once at the end.
 */
#include "xsettings.h"

#include <QColor>
#include <QStringList>
#include <QtEndian>

namespace velisto::desktophost
{

namespace
{

class Reader
{
public:
    Reader(const QByteArray &bytes, bool bigEndian) : m_bytes(bytes), m_big(bigEndian) {}

    bool ok() const { return m_ok; }
    void skip(qsizetype n) { take(n); }
    quint8 u8()
    {
        const char *p = take(1);
        return p ? quint8(*p) : 0;
    }
    quint16 u16()
    {
        const char *p = take(2);
        return !p ? 0 : m_big ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
    }
    quint32 u32()
    {
        const char *p = take(4);
        return !p ? 0 : m_big ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
    }
    QByteArray bytes(quint32 n)
    {
        const char *p = take(n);
        return p ? QByteArray(p, n) : QByteArray();
    }
    void align()
    {
        // Fields are padded to four-byte boundaries counted from the data's start: at offset 6 it
        // skips 2 to reach 8.
        if (m_at % 4)
            skip(4 - m_at % 4);
    }

private:
    const char *take(qsizetype n)
    {
        // Comparing n against the bytes left, rather than m_at + n against the size, cannot
        // overflow. Once failed, the reader stays failed.
        if (!m_ok || n < 0 || n > m_bytes.size() - m_at) {
            m_ok = false;
            return nullptr;
        }
        const char *p = m_bytes.constData() + m_at;
        m_at += n;
        return p;
    }

    // A reference: the Reader must not outlive the array it reads.
    const QByteArray &m_bytes;
    bool m_big;
    qsizetype m_at = 0;
    bool m_ok = true;
};

} // namespace

QHash<QString, QVariant> XSettings::parse(const QByteArray &bytes)
{
    // Twelve bytes is the header: the byte-order byte, three padding bytes, the serial and the
    // count.
    if (bytes.size() < 12)
        return {};
    // A first byte of 1 marks big-endian data.
    Reader in(bytes, bytes.at(0) == 1);
    in.skip(4);
    in.u32(); // serial
    const quint32 count = in.u32();
    QHash<QString, QVariant> out;
    // The count comes from the data itself, so the loop also stops at the first failed read; a
    // huge count on short data ends quickly.
    for (quint32 i = 0; i < count && in.ok(); ++i) {
        const quint8 type = in.u8();
        in.skip(1);
        const QString name = QString::fromUtf8(in.bytes(in.u16()));
        in.align();
        in.u32(); // last change
        switch (type) {
        case 0:
            out.insert(name, qint32(in.u32()));
            break;
        case 1: {
            const QByteArray value = in.bytes(in.u32());
            in.align();
            out.insert(name, QString::fromUtf8(value));
            break;
        }
        case 2: {
            // The data stores red, blue, green, alpha, while fromRgba64 takes red, green, blue,
            // alpha, hence the reordered arguments.
            const quint16 red = in.u16(), blue = in.u16(), green = in.u16(), alpha = in.u16();
            out.insert(name, QColor::fromRgba64(red, green, blue, alpha));
            break;
        }
        default:
            // With an unknown type the size of the rest is unknown, so nothing of the parse is
            // kept.
            return {};
        }
    }
    // Any read past the end throws away the settings already read, too.
    return in.ok() ? out : QHash<QString, QVariant>();
}

QFont XSettings::font(const QString &description, const QFont &fallback)
{
    // The words are taken from the end: "Noto Sans CJK SC Bold 10" loses 10 as the size and Bold
    // as the weight. It stops at "SC", leaving the family "Noto Sans CJK SC".
    QStringList words = description.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QFont font = fallback;
    if (words.isEmpty())
        return font;
    bool ok = false;
    const double size = words.last().toDouble(&ok);
    if (ok) {
        words.removeLast();
        // A size outside 0 to 200 is still removed as a word, but the fallback's size stays.
        if (size > 0 && size < 200)
            font.setPointSizeF(size);
    }
    // Style words come last, before the size.
    static const QHash<QString, int> weights = {
        {QStringLiteral("thin"), QFont::Thin},      {QStringLiteral("light"), QFont::Light},
        {QStringLiteral("regular"), QFont::Normal}, {QStringLiteral("normal"), QFont::Normal},
        {QStringLiteral("medium"), QFont::Medium},  {QStringLiteral("semi-bold"), QFont::DemiBold},
        {QStringLiteral("bold"), QFont::Bold},      {QStringLiteral("heavy"), QFont::Black},
    };
    // At least one word always stays, so a lone "Bold" becomes a family name, not a weight.
    while (words.size() > 1) {
        const QString word = words.last().toLower();
        if (weights.contains(word))
            font.setWeight(QFont::Weight(weights.value(word)));
        else if (word == QLatin1String("italic") || word == QLatin1String("oblique"))
            font.setItalic(true);
        else
            break;
        words.removeLast();
    }
    QString families = words.join(QLatin1Char(' '));
    // Pango allows a comma after the family list, as in "Sans, 10".
    if (families.endsWith(QLatin1Char(',')))
        families.chop(1);
    QStringList list;
    for (const QString &family : families.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!family.trimmed().isEmpty())
            list << family.trimmed();
    // With no family words, the fallback's families stay.
    if (!list.isEmpty())
        font.setFamilies(list);
    return font;
}

} // namespace velisto::desktophost

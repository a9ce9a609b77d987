#include "linereader.h"

#include "codepagetext.h"
#include "numbertext.h"

#include <cmath>
#include <limits>

LineReader::LineReader(const QByteArray &content)
{
    // Lines end in CR LF; a bare LF (a hand-edited file) is taken as well.
    m_lines = content.split('\n');
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    for (QByteArray &l : m_lines)
        if (l.endsWith('\r'))
            l.chop(1);
}

bool LineReader::parseLine(const QByteArray &line, Value &value)
{
    const QByteArray t = line.trimmed();
    if (t.startsWith('"')) {
        if (t.size() < 2 || !t.endsWith('"'))
            return false;
        const QByteArrayView bytes = QByteArrayView(t).sliced(1, t.size() - 2);
        const QString text = CodePageText::decode(bytes);
        // Bytes that are no text of the code page (a file saved in another one) would come
        // back as replacement characters and be lost at the next write.
        if (CodePageText::encode(text) != bytes)
            return false;
        value = text;
        return true;
    }
    if (t == "#TRUE#") {
        value = true;
        return true;
    }
    if (t == "#FALSE#") {
        value = false;
        return true;
    }
    const auto n = NumberText::parse(QString::fromLatin1(t));
    if (!n)
        return false;
    value = Number{*n};
    return true;
}

bool LineReader::take(Value &value)
{
    if (!m_ok)
        return false;
    if (m_next >= m_lines.size() || !parseLine(m_lines.at(m_next), value)) {
        m_ok = false;
        return false;
    }
    ++m_next;
    return true;
}

namespace
{

// A value as a number, the way a numeric target sees it: a boolean is -1 or 0, a text must
// hold a decimal number.
std::optional<double> asNumber(const LineReader::Value &v)
{
    if (const auto *n = std::get_if<LineReader::Number>(&v))
        return n->value;
    if (const auto *b = std::get_if<bool>(&v))
        return *b ? -1.0 : 0.0;
    return NumberText::parse(std::get<QString>(v));
}

} // namespace

bool LineReader::read(QString &target)
{
    Value v;
    if (!take(v))
        return false;
    if (const auto *s = std::get_if<QString>(&v))
        target = *s;
    else if (const auto *b = std::get_if<bool>(&v))
        target = *b ? QStringLiteral("True") : QStringLiteral("False");
    else
        target = NumberText::dbl(std::get<Number>(v).value);
    return true;
}

bool LineReader::read(bool &target)
{
    Value v;
    if (!take(v))
        return false;
    if (const auto *b = std::get_if<bool>(&v)) {
        target = *b;
        return true;
    }
    if (const auto *s = std::get_if<QString>(&v)) {
        const QString t = s->trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
            target = true;
            return true;
        }
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
            target = false;
            return true;
        }
    }
    const auto n = asNumber(v);
    if (!n) {
        m_ok = false;
        return false;
    }
    target = *n != 0;
    return true;
}

template <typename Int> bool LineReader::readInteger(Int &target)
{
    Value v;
    if (!take(v))
        return false;
    const auto n = asNumber(v);
    if (!n || !std::isfinite(*n)) {
        m_ok = false;
        return false;
    }
    // Whole-number conversion rounds half to even.
    const double r = std::nearbyint(*n);
    if (r < double(std::numeric_limits<Int>::min()) ||
        r > double(std::numeric_limits<Int>::max())) {
        m_ok = false;
        return false;
    }
    target = Int(r);
    return true;
}

bool LineReader::read(quint8 &target)
{
    return readInteger(target);
}

bool LineReader::read(qint16 &target)
{
    return readInteger(target);
}

bool LineReader::read(qint32 &target)
{
    return readInteger(target);
}

bool LineReader::read(float &target)
{
    Value v;
    if (!take(v))
        return false;
    const auto n = asNumber(v);
    if (!n || !std::isfinite(*n) || std::fabs(*n) > double(std::numeric_limits<float>::max())) {
        m_ok = false;
        return false;
    }
    // Singles are written with at most seven digits: a longer number (a hand-edited file) is
    // read as the next write will give it back, so saving changes nothing that was read.
    const float read = float(*n);
    const auto written = NumberText::parse(NumberText::single(read));
    target = written ? float(*written) : read;
    return true;
}

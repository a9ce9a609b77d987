/*
 * Builds a file in memory: each writer turns its value into bytes and hands them to line(), which
 * adds CR LF and counts the line.
 */
#include "linewriter.h"

#include "codepagetext.h"
#include "numbertext.h"

void LineWriter::line(const QByteArray &encoded)
{
    m_bytes += encoded;
    m_bytes += "\r\n";
    ++m_lines;
}

void LineWriter::text(const QString &value)
{
    // The encoded text is placed between quotes with nothing inside escaped.
    line('"' + CodePageText::encode(value) + '"');
}

void LineWriter::boolean(bool value)
{
    line(value ? QByteArrayLiteral("#TRUE#") : QByteArrayLiteral("#FALSE#"));
}

void LineWriter::integer(qint64 value)
{
    line(QByteArray::number(value));
}

void LineWriter::single(float value)
{
    line(NumberText::single(value).toLatin1());
}

void LineWriter::raw(const QString &lineText)
{
    line(CodePageText::encode(lineText));
}

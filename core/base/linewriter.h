#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Writes the program's line files: one value a line, CR LF after each, text in the code page.
class LineWriter
{
public:
    void text(const QString &value); // "value", unchanged
    void boolean(bool value);        // #TRUE# / #FALSE#
    void integer(qint64 value);      // decimal
    void single(float value);        // shortest text, at most 7 digits
    void raw(const QString &line);   // a line exactly as given

    const QByteArray &bytes() const { return m_bytes; }
    int lineCount() const { return m_lines; }

private:
    void line(const QByteArray &encoded);
    QByteArray m_bytes;
    int m_lines = 0;
};

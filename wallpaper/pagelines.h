#pragma once

#include <QByteArray>
#include <QString>

// The lines of a page or script as the desktop reads them: in the code page, CR LF after each.
class PageLines
{
public:
    void add(const QString &line);
    // A line that is already in the code page, kept byte for byte.
    void addRaw(const QByteArray &line);
    void append(const QByteArray &lines) { m_bytes += lines; }

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

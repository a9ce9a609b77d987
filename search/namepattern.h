#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <string>

// A file name pattern as the search box takes it: "*" stands for any run of characters (none
// too), "?" for exactly one character, everything else for itself, letters regardless of case.
// One pattern only: ";" and brackets are ordinary characters.
class NamePattern
{
public:
    explicit NamePattern(const QString &pattern);

    bool matches(QStringView name) const;
    // The same for a name still in bytes (UTF-8); names in plain ASCII are matched without
    // decoding them, which keeps a walk over many files cheap.
    bool matchesUtf8(QByteArrayView name) const;

    QString text() const { return m_text; }

private:
    QString m_text;
    std::u32string m_folded; // the pattern by code points, case-folded
    std::string m_ascii;     // the same in lower-case ASCII, when the pattern is all ASCII
    bool m_isAscii = true;
};

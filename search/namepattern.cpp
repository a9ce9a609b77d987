#include "namepattern.h"

#include <QChar>
#include <QList>

namespace
{

char32_t fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Wildcard matching with one remembered star: linear for the usual patterns, and never worse
// than length × length.
template <typename P, typename N, typename Same>
bool wildcard(const P &pattern, qsizetype plen, const N &name, qsizetype nlen, Same same)
{
    qsizetype p = 0, n = 0, star = -1, resume = 0;
    while (n < nlen) {
        if (p < plen && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < plen && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < plen && pattern[p] == '*')
        ++p;
    return p == plen;
}

} // namespace

NamePattern::NamePattern(const QString &pattern) : m_text(pattern)
{
    for (char32_t c : pattern.toUcs4()) {
        m_folded.push_back(fold(c));
        if (c > 0x7F)
            m_isAscii = false;
        else
            m_ascii.push_back(asciiLower(char(c)));
    }
    if (!m_isAscii)
        m_ascii.clear();
}

bool NamePattern::matches(QStringView name) const
{
    std::u32string folded;
    folded.reserve(name.size());
    for (char32_t c : name.toUcs4())
        folded.push_back(fold(c));
    return wildcard(m_folded, qsizetype(m_folded.size()), folded, qsizetype(folded.size()),
                    [](char32_t a, char32_t b) { return a == b; });
}

bool NamePattern::matchesUtf8(QByteArrayView name) const
{
    bool ascii = true;
    for (char c : name) {
        if (static_cast<unsigned char>(c) > 0x7F) {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        return matches(QString::fromUtf8(name));
    // A pattern with other characters cannot match a name in plain ASCII, unless case folding
    // brings them together (the Kelvin sign folds to "k"): leave that to the full comparison.
    if (!m_isAscii)
        return matches(QString::fromLatin1(name));
    return wildcard(m_ascii, qsizetype(m_ascii.size()), name, name.size(),
                    [](char a, char b) { return a == asciiLower(b); });
}

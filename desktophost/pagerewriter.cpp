#include "pagerewriter.h"

namespace velisto::desktophost
{

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool startsWithNoCase(const QByteArray &text, qsizetype at, const char *word)
{
    const QByteArray w(word);
    return at + w.size() <= text.size() &&
           text.mid(at, w.size()).compare(w, Qt::CaseInsensitive) == 0;
}

} // namespace

// The delimiters looked for ("<", ">", quotes, "=", blanks) are all below 0x40 and so never the
// second byte of a GB18030 character: scanning the raw bytes is safe, and a name is only matched
// right after such a delimiter.
QByteArray PageRewriter::rewrite(const QByteArray &page)
{
    QByteArray out;
    out.reserve(page.size());
    qsizetype copied = 0;
    qsizetype i = 0;
    const qsizetype n = page.size();
    while (i < n) {
        const qsizetype open = page.indexOf('<', i);
        if (open < 0)
            break;
        i = open + 1;
        if (!startsWithNoCase(page, i, "script"))
            continue;
        i += 6;
        if (i < n && !isSpace(page[i]) && page[i] != '>' && page[i] != '/')
            continue;
        // Attributes up to the end of the start tag.
        while (i < n && page[i] != '>') {
            if (isSpace(page[i]) || page[i] == '/') {
                ++i;
                continue;
            }
            const qsizetype nameStart = i;
            while (i < n && !isSpace(page[i]) && page[i] != '/' && page[i] != '>' && page[i] != '=')
                ++i;
            const QByteArray name = page.mid(nameStart, i - nameStart);
            while (i < n && isSpace(page[i]))
                ++i;
            if (i >= n || page[i] != '=')
                continue;
            ++i;
            while (i < n && isSpace(page[i]))
                ++i;
            qsizetype valueStart = i;
            qsizetype valueEnd = i;
            if (i < n && (page[i] == '"' || page[i] == '\'')) {
                const char quote = page[i];
                valueStart = i + 1;
                const qsizetype close = page.indexOf(quote, valueStart);
                if (close < 0)
                    break; // an unclosed value: the rest of the file is no tag
                valueEnd = close;
                i = close + 1;
            } else {
                while (i < n && !isSpace(page[i]) && page[i] != '>')
                    ++i;
                valueEnd = i;
            }
            if (name.compare("language", Qt::CaseInsensitive) == 0 &&
                page.mid(valueStart, valueEnd - valueStart)
                        .trimmed()
                        .compare("JScript.Encode", Qt::CaseInsensitive) == 0) {
                out.append(page.constData() + copied, valueStart - copied);
                out.append("JScript");
                copied = valueEnd;
            }
        }
    }
    out.append(page.constData() + copied, n - copied);
    return out;
}

} // namespace velisto::desktophost

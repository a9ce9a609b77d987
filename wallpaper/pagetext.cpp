/*
 * Holds three independent text transforms for paths placed in the page and its script. Each one
 * reads the input character by character and builds a new string, leaving the argument as it was.
 */
#include "pagetext.h"

namespace PageText
{

QString toForwardSlashes(const QString &path)
{
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return out;
}

QString scriptString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The backslash itself is escaped, so C:\a becomes C:\\a; a path passed through
    // toForwardSlashes first has none left to double.
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        // The line and paragraph separators count as line terminators in script, so they are
        // escaped like the other breaks.
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

QString attributeValue(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Each input character is replaced once, so an input "&quot;" comes out as "&amp;quot;" and
    // reads back as the same text.
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

} // namespace PageText

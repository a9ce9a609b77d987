/*
 * Converts QString to and from the program's code page by way of UTF-8, with the byte conversion
 * done by velisto::codepage.
 */
#include "codepagetext.h"

#include "core/codepage/codepage.h"

namespace CodePageText
{

QByteArray encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string bytes = velisto::codepage::fromUtf8({utf8.constData(), size_t(utf8.size())});
    // The explicit size keeps any zero bytes in the result.
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QString decode(QByteArrayView bytes)
{
    const std::string utf8 = velisto::codepage::toUtf8({bytes.data(), size_t(bytes.size())});
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace CodePageText

/*
 * Gathers page lines as code-page bytes, each ended by CR LF.
 */
#include "pagelines.h"

#include "core/base/codepagetext.h"

void PageLines::add(const QString &line)
{
    addRaw(CodePageText::encode(line));
}

void PageLines::addRaw(const QByteArray &line)
{
    m_bytes += line;
    m_bytes += "\r\n";
}

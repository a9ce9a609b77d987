#pragma once

#include <QString>

// Paths as the active page and its settings script hold them.
namespace PageText
{

// Every "\" turned into "/"; nothing else changes.
QString toForwardSlashes(const QString &path);

// The text as it may stand between double quotes in script: a quote, a backslash or a line
// break would end or change the string, so those are escaped. Other text stays as it is.
QString scriptString(const QString &text);

// The text as it may stand in a double-quoted HTML attribute: quotes, angle brackets,
// ampersands and line breaks become character references. Other text stays as it is.
QString attributeValue(const QString &text);

} // namespace PageText

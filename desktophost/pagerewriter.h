#pragma once

#include <QByteArray>

namespace velisto::desktophost
{

// Makes the page's scripts run in Chromium without touching the file on disk. The page marks
// them language="JScript.Encode", a language only the old renderer knew, so Chromium would skip
// them; "JScript" makes them "text/jscript", which is JavaScript. The page's own bytes (its code
// page) are kept; only the attribute value changes.
class PageRewriter
{
public:
    static QByteArray rewrite(const QByteArray &page);
};

} // namespace velisto::desktophost

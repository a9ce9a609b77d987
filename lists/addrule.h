#pragma once

#include "core/listkind.h"

#include <QString>
#include <QStringList>

// Which files a wallpaper list takes. Extensions are compared exactly: each is accepted in all
// lower case or all upper case, never in mixed case.
class AddRule
{
public:
    // The part of the path that is compared: the last three characters for the static and
    // slideshow lists, the text after the last "." for the movie list (the whole path when it
    // holds no ".").
    static QString comparedPart(ListKind list, const QString &path);
    static bool accepts(ListKind list, const QString &path);
    // The extensions a list takes, in lower case.
    static QStringList extensions(ListKind list);

    // The row that stands in List1 instead of a refused path.
    static QString refusal(ListKind list);
    static bool isRefusal(const QString &row);
};

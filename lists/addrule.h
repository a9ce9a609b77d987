#pragma once

#include <QString>

// Which files a wallpaper list takes. Extensions are compared exactly: each is accepted in all
// lower case or all upper case, never in mixed case.
class AddRule
{
public:
    // The part of the path that is compared: the last three characters for the static (0) and
    // slideshow (1) lists, the text after the last "." for the movie list (2; the whole path
    // when it holds no ".").
    static QString comparedPart(int mode, const QString &path);
    static bool accepts(int mode, const QString &path);

    // The row that stands in List1 instead of a refused path.
    static QString refusal(int mode);
    static bool isRefusal(const QString &row);
};

#pragma once

#include <QString>

// The check made when one of the option page's number fields is left: a text that is no
// number, or a number out of the field's range, gives way to the field's reset text. Nothing is
// shown to the user.
class FieldCheck
{
public:
    enum class Field {
        DelayTime,       // seconds between slideshow pictures
        FilterTime,      // seconds of a slideshow transition
        MovieChangeTime, // minutes between movie changes, 0 for never
    };

    // The text must be a plain decimal number, with nothing around it but ASCII blanks, and
    // the number as read (fraction and all) must lie in the field's range.
    static bool accepts(Field field, const QString &text);
    static QString resetText(Field field);
    // What the field holds once left: the text as typed when accepted, else the reset text.
    static QString checked(Field field, const QString &text);
};

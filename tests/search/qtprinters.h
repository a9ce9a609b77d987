/*
 * GoogleTest prints a value that fails a comparison through a matching PrintTo overload. These
 * three render Qt values the tests compare: a string in quotes, a string list in braces with each
 * entry quoted, and a size as width x height.
 */
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable failure messages for the Qt values the tests compare.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    // The separator is written before each entry except the first, so a list of "a" and "b" prints
    // as {"a", "b"} and an empty list as {}.
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list.at(i).toStdString() << '"';
    *os << '}';
}

inline void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << 'x' << size.height();
}

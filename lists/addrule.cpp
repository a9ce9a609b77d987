/*
 * Decides whether a wallpaper list takes a path by looking up part of the path in a fixed
 * extension table for that list. lowerCaseOf holds the three lower-case tables. accepted builds
 * from them, once per list, tables that hold each entry in lower and in upper case. accepts
 * compares the part that comparedPart picks against the accepted table, while refusal and
 * isRefusal give the row text that stands in for a refused path.
 */
#include "addrule.h"

#include <QStringList>
#include <initializer_list>

namespace
{

QStringList lowerCase(std::initializer_list<const char *> lower)
{
    QStringList out;
    for (const char *e : lower)
        out << QString::fromLatin1(e);
    return out;
}

const QStringList &lowerCaseOf(ListKind list)
{
    static const QStringList staticList =
        lowerCase({"jpg", "gif", "htm", "bmp", "iff", "lbm", "png", "gem", "img",
                   "cut", "mac", "msp", "art", "pic", "hrz", "ras", "tga", "tif",
                   "cur", "dib", "emf", "ico", "rle", "wmf", "wpg", "pcx"});
    static const QStringList slideList = lowerCase({"jpg", "gif", "htm", "bmp"});
    static const QStringList movieList =
        lowerCase({"avi", "wmv", "mpeg", "mpg", "m1v", "mp2", "mpa", "asf", "swf"});
    // Any kind other than Static or Movie gets the slideshow table.
    return list == ListKind::Static ? staticList : list == ListKind::Movie ? movieList : slideList;
}

// Each extension exactly as it may stand: all lower case or all upper case.
const QStringList &accepted(ListKind list)
{
    static const auto bothCases = [](ListKind kind) {
        QStringList out;
        for (const QString &e : lowerCaseOf(kind))
            out << e << e.toUpper();
        return out;
    };
    static const QStringList staticList = bothCases(ListKind::Static);
    static const QStringList slideList = bothCases(ListKind::Slideshow);
    static const QStringList movieList = bothCases(ListKind::Movie);
    return list == ListKind::Static ? staticList : list == ListKind::Movie ? movieList : slideList;
}

} // namespace

QString AddRule::comparedPart(ListKind list, const QString &path)
{
    // For "clip.mpeg" the compared part is "mpeg"; a path with no dot is compared whole and so is
    // refused.
    if (list == ListKind::Movie) {
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? path : path.mid(dot + 1);
    }
    // A fixed three-character tail: "a.JPG" gives "JPG" and is taken, while "a.jpeg" gives "peg"
    // and is refused.
    return path.right(3);
}

bool AddRule::accepts(ListKind list, const QString &path)
{
    // Case-sensitive on purpose: contains() compares exactly.
    return accepted(list).contains(comparedPart(list, path));
}

QStringList AddRule::extensions(ListKind list)
{
    return lowerCaseOf(list);
}

QString AddRule::refusal(ListKind list)
{
    return list == ListKind::Movie ? QStringLiteral("只能加入动画文件")
                                   : QStringLiteral("只能加入图片文件");
}

bool AddRule::isRefusal(const QString &row)
{
    // Slideshow lists share the static refusal text, so these two checks cover all three lists.
    return row == refusal(ListKind::Static) || row == refusal(ListKind::Movie);
}

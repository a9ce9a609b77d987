#include "addrule.h"

#include <QStringList>
#include <initializer_list>

namespace
{

// Each extension exactly as it may stand: all lower case or all upper case.
QStringList bothCases(std::initializer_list<const char *> lower)
{
    QStringList out;
    for (const char *e : lower)
        out << QString::fromLatin1(e) << QString::fromLatin1(e).toUpper();
    return out;
}

const QStringList &accepted(int mode)
{
    static const QStringList staticList =
        bothCases({"jpg", "gif", "htm", "bmp", "iff", "lbm", "png", "gem", "img",
                   "cut", "mac", "msp", "art", "pic", "hrz", "ras", "tga", "tif",
                   "cur", "dib", "emf", "ico", "rle", "wmf", "wpg", "pcx"});
    static const QStringList slideList = bothCases({"jpg", "gif", "htm", "bmp"});
    static const QStringList movieList =
        bothCases({"avi", "wmv", "mpeg", "mpg", "m1v", "mp2", "mpa", "asf", "swf"});
    return mode == 0 ? staticList : mode == 2 ? movieList : slideList;
}

} // namespace

QString AddRule::comparedPart(int mode, const QString &path)
{
    if (mode == 2) {
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? path : path.mid(dot + 1);
    }
    return path.right(3);
}

bool AddRule::accepts(int mode, const QString &path)
{
    // Case-sensitive on purpose: contains() compares exactly.
    return accepted(mode).contains(comparedPart(mode, path));
}

QString AddRule::refusal(int mode)
{
    return mode == 2 ? QStringLiteral("只能加入动画文件") : QStringLiteral("只能加入图片文件");
}

bool AddRule::isRefusal(const QString &row)
{
    return row == refusal(0) || row == refusal(2);
}

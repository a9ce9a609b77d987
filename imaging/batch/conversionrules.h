#pragma once

#include <QSize>
#include <QString>
#include <optional>

// The input rules of the conversion settings: quality (Text1), smoothing (Text2), target width
// (CPW) and height (CPH), and the size a resized picture gets.
class ConversionRules
{
public:
    // Text1 losing the focus: kept when it reads as a number from 0 to 100, else "70".
    static QString qualityOnLeave(const QString &text);
    // Text2 losing the focus: the same with "0".
    static QString smoothingOnLeave(const QString &text);

    // CPW or CPH losing the focus: empty, or a number that rounds (half to even) to a whole
    // number from -32768 to 32767. The text itself stays as typed.
    static bool sizeTextAccepted(const QString &text);

    // Which size boxes are enabled after a change of either: the height wins when both hold
    // text; both enabled means no size is given.
    struct Enabled {
        bool width = true;
        bool height = true;
        friend bool operator==(const Enabled &, const Enabled &) = default;
    };
    static Enabled sizeBoxesEnabled(const QString &widthText, const QString &heightText);

    // The size a resize is asked for: the enabled box's number.
    struct Resize {
        enum class Side { Width, Height } side = Side::Height;
        double pixels = 0;
    };
    enum class SizeProblem { None, NotGiven, Unusable };
    // NotGiven: both boxes enabled. Unusable: the text is no number, or rounds below 1 or above
    // the largest side a picture may have.
    static SizeProblem resizeProblem(Enabled enabled, const QString &widthText,
                                     const QString &heightText);
    static std::optional<Resize> resizeRequest(Enabled enabled, const QString &widthText,
                                               const QString &heightText);

    // The written size for a picture of its own size: the asked side exactly (rounded), the
    // other side following the aspect, rounded half to even and at least 1. Empty when a side
    // would pass MaxSide.
    static QSize resizedSize(QSize own, const Resize &resize);

    static constexpr int MaxSide = 32767;

    static QString sizeRejectedMessage() { return QStringLiteral("输入信息只能为数字"); }
    static QString sizeRejectedTitle() { return QStringLiteral(" 错误"); }
};

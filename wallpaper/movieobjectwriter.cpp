/*
 * Builds the HTML OBJECT elements that the active page embeds, as code-page lines. movieObject
 * chooses a Flash or media player object by the file's ending. It places the object over the whole
 * screen or scales region coordinates, given in the region picture's pixels, into screen pixels.
 * musicObject places a zero-size media player at the region's top-left corner. Both media players
 * share one parameter list, differing in five values.
 */
#include "movieobjectwriter.h"

#include "pagelines.h"
#include "pagetext.h"

#include "core/base/numbertext.h"

#include <array>

namespace
{

// Ends the classid attribute and the OBJECT start tag, then opens the parameter list with
// AudioStream; both media player objects add it right after their style line.
const char *const MediaPlayerClass =
    "classid=clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95><PARAM NAME=\"AudioStream\" VALUE=\"-1\">";

// Coordinates worked out in double are written at single precision through NumberText::single.
QString single(double value)
{
    return NumberText::single(float(value));
}

// Name and value go in as given; callers pass values already fit for an attribute, the file name
// through attributeValue.
QString param(const QString &name, const QString &value)
{
    return QStringLiteral("<PARAM NAME=\"%1\" VALUE=\"%2\">").arg(name, value);
}

// The style line has no closing bracket: the classid line that follows still belongs to the same
// start tag.
QString style(const QString &top, const QString &left, const QString &width, const QString &height)
{
    return QStringLiteral("Style = \"MARGIN-TOP: %1px; MARGIN-LEFT: %2px; WIDTH: %3px; "
                          "HEIGHT: %4px\"")
        .arg(top, left, width, height);
}

// What differs between the movie's and the music's media player.
struct PlayerValues {
    QString displayBackColor;
    QString filename; // already fit for an attribute
    QString showTracker;
    QString volume;
    QString windowlessVideo;
};

// Writes the parameters in a fixed order; only the five PlayerValues fields vary, and an empty
// QString gives VALUE="".
void mediaPlayerParams(PageLines &out, const PlayerValues &v)
{
    const QString empty;
    // The declared size must match the entries; more entries than the size will not compile.
    const std::array<std::pair<const char *, QString>, 57> params{{
        {"AutoSize", QStringLiteral("0")},
        {"AutoStart", QStringLiteral("-1")},
        {"AnimationAtStart", QStringLiteral("-1")},
        {"AllowScan", QStringLiteral("-1")},
        {"AllowChangeDisplaySize", QStringLiteral("-1")},
        {"AutoRewind", QStringLiteral("-1")},
        {"Balance", QStringLiteral("0")},
        {"BaseURL", empty},
        {"BufferingTime", QStringLiteral("5")},
        {"CaptioningID", empty},
        {"ClickToPlay", QStringLiteral("-1")},
        {"CursorType", QStringLiteral("0")},
        {"CurrentPosition", QStringLiteral("-1")},
        {"CurrentMarker", QStringLiteral("0")},
        {"DefaultFrame", empty},
        {"DisplayBackColor", v.displayBackColor},
        {"DisplayForeColor", QStringLiteral("16777215")},
        {"DisplayMode", QStringLiteral("0")},
        {"DisplaySize", QStringLiteral("4")},
        {"Enabled", QStringLiteral("-1")},
        {"EnableContextMenu", QStringLiteral("-1")},
        {"EnablePositionControls", QStringLiteral("-1")},
        {"EnableFullScreenControls", QStringLiteral("-1")},
        {"EnableTracker", QStringLiteral("-1")},
        {"Filename", v.filename},
        {"InvokeURLs", QStringLiteral("-1")},
        {"Language", QStringLiteral("-1")},
        {"Mute", QStringLiteral("0")},
        {"PlayCount", QStringLiteral("0")},
        {"PreviewMode", QStringLiteral("0")},
        {"Rate", QStringLiteral("1")},
        {"SAMILang", empty},
        {"SAMIStyle", empty},
        {"SAMIFileName", empty},
        {"SelectionStart", QStringLiteral("-1")},
        {"SelectionEnd", QStringLiteral("-1")},
        {"SendOpenStateChangeEvents", QStringLiteral("-1")},
        {"SendWarningEvents", QStringLiteral("-1")},
        {"SendErrorEvents", QStringLiteral("-1")},
        {"SendKeyboardEvents", QStringLiteral("0")},
        {"SendMouseClickEvents", QStringLiteral("0")},
        {"SendMouseMoveEvents", QStringLiteral("0")},
        {"SendPlayStateChangeEvents", QStringLiteral("-1")},
        {"ShowCaptioning", QStringLiteral("0")},
        {"ShowControls", QStringLiteral("-1")},
        {"ShowAudioControls", QStringLiteral("-1")},
        {"ShowDisplay", QStringLiteral("0")},
        {"ShowGotoBar", QStringLiteral("0")},
        {"ShowPositionControls", QStringLiteral("-1")},
        {"ShowStatusBar", QStringLiteral("0")},
        {"ShowTracker", v.showTracker},
        {"TransparentAtStart", QStringLiteral("0")},
        {"VideoBorderWidth", QStringLiteral("0")},
        {"VideoBorderColor", QStringLiteral("0")},
        {"VideoBorder3D", QStringLiteral("0")},
        {"Volume", v.volume},
        {"WindowlessVideo", v.windowlessVideo},
    }};
    for (const auto &[name, value] : params)
        out.add(param(QLatin1String(name), value));
}

} // namespace

// Mixed case such as "Swf" is not Flash and goes to the media player.
bool MovieObjectWriter::isFlash(const QString &path)
{
    const QString last = path.right(3);
    return last == QLatin1String("swf") || last == QLatin1String("SWF");
}

QByteArray MovieObjectWriter::movieObject(const ActivePageSettings &settings, const QString &movie,
                                          qint32 backColor, int volume, int regionFlag)
{
    // The path gets forward slashes, then attribute escaping, and is used for Movie and Src or for
    // the player's Filename.
    const QString p = PageText::attributeValue(PageText::toForwardSlashes(movie));
    // The region is measured in the region picture's pixels; dividing by the picture's size and
    // multiplying by the screen's width brings it into screen pixels.
    const double sw = settings.screen.width();
    const double sh = settings.screen.height();
    const double pw = settings.regionPicture.width();
    const double ph = settings.regionPicture.height();
    const QRectF &r = settings.region;
    const QString zero = QStringLiteral("0");

    PageLines out;
    if (isFlash(movie)) {
        // With a region top of 50 in a picture 500 high on a 1024-wide screen, the Flash
        // margin-top is 50 / 500 * 1024 = 102.4 px.
        out.add(QStringLiteral("<OBJECT id=ShockwaveFlash1"));
        // The region case scales every value by the picture's height, and adds 25 pixels.
        if (regionFlag == 1)
            out.add(style(single(r.top() / ph * sw), single(r.left() / ph * sw),
                          single(r.width() / ph * sw), single(r.height() / ph * sw + 25)));
        else
            out.add(style(zero, zero, single(sw), single(sh)));
        // Closes the start tag; the PARAM lines follow inside the object.
        out.add(QStringLiteral("classid=clsid:D27CDB6E-AE6D-11CF-96B8-444553540000>"));
        const QString empty;
        // Every Flash value is constant except the path, which fills both Movie and Src.
        const std::array<std::pair<const char *, QString>, 17> params{{
            {"_cx", QStringLiteral("7408")},
            {"_cy", QStringLiteral("6800")},
            {"Movie", p},
            {"Src", p},
            {"WMode", QStringLiteral("Window")},
            {"Play", QStringLiteral("-1")},
            {"Loop", QStringLiteral("-1")},
            {"Quality", QStringLiteral("High")},
            {"SAlign", empty},
            {"Menu", QStringLiteral("-1")},
            {"Base", empty},
            {"Scale", QStringLiteral("ShowAll")},
            {"DeviceFont", QStringLiteral("0")},
            {"EmbedMovie", QStringLiteral("0")},
            {"BGColor", empty},
            {"SWRemote", empty},
            {"Stacking", QStringLiteral("below")},
        }};
        for (const auto &[name, value] : params)
            out.add(param(QLatin1String(name), value));
        out.add(QStringLiteral("</OBJECT>"));
        // A Flash object ends here, so backColor and volume play no part in it.
        return out.bytes();
    }

    // With a region left of 100 in a picture 800 wide on a 1024-wide screen, the player's
    // margin-left is 100 / 800 * 1024 = 128 px.
    out.add(QStringLiteral("<OBJECT id=MediaPlayer21"));
    // The top divides by the picture's height but scales by the screen's width.
    if (regionFlag == 1)
        out.add(style(single(r.top() / ph * sw), single(r.left() / pw * sw),
                      single(r.width() / pw * sw), single(r.height() / pw * sw)));
    else
        out.add(style(zero, zero, single(sw), single(sh)));
    out.add(QLatin1String(MediaPlayerClass));
    // The values follow PlayerValues' order: colour number, path, a tracker shown only when
    // movieTrack is 1, the volume, and windowless video "0" in the region, "-1" on the whole
    // screen.
    mediaPlayerParams(
        out, {QString::number(backColor), p, settings.movieTrack == 1 ? QStringLiteral("-1") : zero,
              QString::number(volume), regionFlag == 1 ? zero : QStringLiteral("-1")});
    out.add(QStringLiteral("</OBJECT>"));
    return out.bytes();
}

QByteArray MovieObjectWriter::musicObject(const ActivePageSettings &settings)
{
    // Only the position is scaled; width and height stay 0, so the player takes no space on the
    // page.
    const double sw = settings.screen.width();
    const QRectF &r = settings.region;
    PageLines out;
    out.add(QStringLiteral("<p>"));
    out.add(QStringLiteral("<OBJECT id=MediaPlayer21"));
    out.add(QStringLiteral("Style = \"MARGIN-TOP: %1px; MARGIN-LEFT: %2px; WIDTH: 0px; "
                           "HEIGHT: 0px\"")
                .arg(single(r.top() / settings.regionPicture.height() * sw),
                     single(r.left() / settings.regionPicture.width() * sw)));
    out.add(QLatin1String(MediaPlayerClass));
    const QString zero = QStringLiteral("0");
    // The music player uses background 0, tracker "-1", volume "-600" and windowless video "0".
    mediaPlayerParams(
        out, {zero, PageText::attributeValue(PageText::toForwardSlashes(settings.movieBackMusic)),
              QStringLiteral("-1"), QStringLiteral("-600"), zero});
    out.add(QStringLiteral("</OBJECT>"));
    out.add(QStringLiteral("</p>"));
    return out.bytes();
}

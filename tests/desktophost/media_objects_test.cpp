// The page script's reading of the markup, run alone in a script engine (no page).
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <gtest/gtest.h>

namespace
{

// Fixture that loads the page script into a bare script engine so each test can call its functions
// directly and compare the results as JSON text.
class ObjectsScript : public testing::Test
{
protected:
    // Any ASSERT failing here stops the test before its body runs, so no test body ever sees a
    // missing or broken script.
    void SetUp() override
    {
        // The script's path comes from a compile-time macro, so the build must define
        // VELISTO_OBJECTS_JS.
        QFile f(QStringLiteral(VELISTO_OBJECTS_JS));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QJSValue result = m_js.evaluate(QString::fromUtf8(f.readAll()));
        ASSERT_FALSE(result.isError()) << result.toString().toStdString();
        // The script must leave a global object named velistoObjects after it is evaluated; a
        // missing property yields undefined, and the next check fails.
        m_logic = m_js.globalObject().property(QStringLiteral("velistoObjects"));
        ASSERT_TRUE(m_logic.isObject());
        // Aliasing it as the global "logic" lets call() build short expressions such as
        // logic.kindOf("...").
        m_js.globalObject().setProperty(QStringLiteral("logic"), m_logic);
    }

    // The arguments are pasted into the source text unchanged, so they must be valid script
    // literals. For example, call("kindOf", "\"\"") evaluates JSON.stringify(logic.kindOf("")). A
    // null result comes back as the text null.
    QJSValue call(const char *function, const QString &arguments)
    {
        const QJSValue v = m_js.evaluate(
            QStringLiteral("JSON.stringify(logic.%1(%2))").arg(QLatin1String(function), arguments));
        // EXPECT rather than ASSERT, so a failing call is reported and the test still goes on to
        // its remaining cases.
        EXPECT_FALSE(v.isError()) << v.toString().toStdString();
        return v;
    }
    std::string json(const char *function, const QString &arguments)
    {
        return call(function, arguments).toString().toStdString();
    }

    QJSEngine m_js;
    QJSValue m_logic;
};

// The PARAM values of the page's Flash object.
const QString flashParams = QStringLiteral(
    R"({"_cx": "7408", "_cy": "6800", "Movie": "/m/a.SWF", "Src": "/m/a.SWF", "WMode": "Window",
        "Play": "-1", "Loop": "-1", "Quality": "High", "SAlign": "", "Menu": "-1", "Base": "",
        "Scale": "ShowAll", "DeviceFont": "0", "EmbedMovie": "0", "BGColor": "", "SWRemote": "",
        "Stacking": "below"})");

} // namespace

// Class ids match without regard to case and may be wrapped in braces. Unknown ids and the empty
// id map to null.
TEST_F(ObjectsScript, KnowsTheTwoPlayersByClassId)
{
    const struct {
        const char *classid;
        const char *kind;
    } cases[] = {
        {"clsid:22D6F312-B0F6-11D0-94AB-0080C74C7E95", "\"movie\""},
        {"clsid:D27CDB6E-AE6D-11CF-96B8-444553540000", "\"flash\""},
        {"CLSID:{d27cdb6e-ae6d-11cf-96b8-444553540000}", "\"flash\""},
        {"clsid:6BF52A52-394A-11D3-B153-00C04F79FAA6", "null"}, // another player: left alone
        {"", "null"},
    };
    // Each class id is quoted to make a script string literal. The expected kinds are JSON text,
    // which is why the strings carry their own quotes.
    for (const auto &c : cases)
        EXPECT_EQ(json("kindOf", QLatin1Char('"') + QLatin1String(c.classid) + QLatin1Char('"')),
                  c.kind)
            << c.classid;
}

TEST_F(ObjectsScript, BoxFromTheStyleScaledToTheMonitor)
{
    const QString style = QStringLiteral(
        R"({marginTop: "323.1983px", marginLeft: "290.8402px", width: "345.3728px", height: "199.9527px"})");
    // On the monitor the page was written for: as written.
    EXPECT_EQ(
        json("boxOf", style + QStringLiteral(", {width: 1024, height: 768}, {cx: 1024, cy: 768}")),
        R"({"x":290.8402,"y":323.1983,"w":345.3728,"h":199.9527})");
    // A monitor twice as large: twice as large.
    EXPECT_EQ(
        json("boxOf", style + QStringLiteral(", {width: 2048, height: 1536}, {cx: 1024, cy: 768}")),
        R"({"x":581.6804,"y":646.3966,"w":690.7456,"h":399.9054})");
    // No size to go by (no lumset.js): as written.
    EXPECT_EQ(json("boxOf", style + QStringLiteral(", {width: 2048, height: 1536}, null")),
              R"({"x":290.8402,"y":323.1983,"w":345.3728,"h":199.9527})");
    // Garbage in the style: an empty box at the origin.
    EXPECT_EQ(
        json(
            "boxOf",
            QStringLiteral(
                R"({marginTop: "x", marginLeft: "", width: "-5px", height: "1e9999px"}, {width: 10, height: 10}, null)")),
        R"({"x":0,"y":0,"w":0,"h":0})");
}

// With the tracker asked for, a 28-pixel strip is cut from the bottom: the area height is 300 - 28
// = 272, and the controls start at y = 20 + 272 = 292.
TEST_F(ObjectsScript, ControlsTakeTheBottomStripWhenAskedAndThereIsRoom)
{
    EXPECT_EQ(
        json("movieLayout",
             QStringLiteral(R"({x: 10, y: 20, w: 400, h: 300}, {ShowTracker: "-1"})")),
        R"({"area":{"x":10,"y":20,"w":400,"h":272},"controls":{"x":10,"y":292,"w":400,"h":28}})");
    EXPECT_EQ(json("movieLayout",
                   QStringLiteral(R"({x: 10, y: 20, w: 400, h: 300}, {ShowTracker: "0"})")),
              R"({"area":{"x":10,"y":20,"w":400,"h":300},"controls":null})");
    // Too small for a strip: the picture keeps the whole box.
    EXPECT_EQ(
        json("movieLayout", QStringLiteral(R"({x: 0, y: 0, w: 400, h: 40}, {showtracker: "-1"})")),
        R"({"area":{"x":0,"y":0,"w":400,"h":40},"controls":null})");
}

// A fixed set of PARAMs must come out with networking, URL opening and script access turned off,
// and with the splash screen and context menu off.
TEST_F(ObjectsScript, FlashSettingsKeepEverythingOnTheMachine)
{
    const QJSValue v = call("flashConfig", flashParams);
    // The parentheses make the JSON text read as an object literal rather than as a block.
    const QJSValue c = m_js.evaluate(QStringLiteral("(") + v.toString() + QStringLiteral(")"));
    EXPECT_EQ(c.property("autoplay").toString(), QStringLiteral("on"));
    EXPECT_EQ(c.property("scale").toString(), QStringLiteral("showAll"));
    EXPECT_EQ(c.property("quality").toString(), QStringLiteral("high"));
    EXPECT_EQ(c.property("wmode").toString(), QStringLiteral("window"));
    EXPECT_EQ(c.property("salign").toString(), QString());
    EXPECT_TRUE(c.property("backgroundColor").isNull()); // the movie's own colour
    EXPECT_EQ(c.property("letterbox").toString(), QStringLiteral("off"));
    EXPECT_EQ(c.property("allowNetworking").toString(), QStringLiteral("none"));
    EXPECT_EQ(c.property("openUrlMode").toString(), QStringLiteral("deny"));
    EXPECT_FALSE(c.property("allowScriptAccess").toBool());
    EXPECT_FALSE(c.property("upgradeToHttps").toBool());
    EXPECT_FALSE(c.property("polyfills").toBool());
    EXPECT_FALSE(c.property("splashScreen").toBool());
    EXPECT_EQ(c.property("unmuteOverlay").toString(), QStringLiteral("hidden"));
    EXPECT_EQ(c.property("contextMenu").toString(), QStringLiteral("off"));
}

// An unknown Scale falls back to showAll. BGColor is upper-cased and given a leading # only when
// it looks like a hex colour; any other text gives null. An unrecognised SAlign gives an empty
// string.
TEST_F(ObjectsScript, FlashParamsOfOtherValues)
{
    const struct {
        const char *params;
        const char *key;
        const char *value;
    } cases[] = {
        {R"({"Scale": "NoBorder"})", "scale", "noBorder"},
        {R"({"scale": "exactfit"})", "scale", "exactFit"},
        {R"({"Scale": "NoScale"})", "scale", "noScale"},
        {R"({"Scale": "sideways"})", "scale", "showAll"},
        {R"({"Play": "0"})", "autoplay", "off"},
        {R"({"Play": "false"})", "autoplay", "off"},
        {R"({"BGColor": "#ff8000"})", "backgroundColor", "#FF8000"},
        {R"({"BGColor": "00ff00"})", "backgroundColor", "#00FF00"},
        {R"j({"BGColor": "red;background:url(x)"})j", "backgroundColor", "null"},
        {R"({"SAlign": "tl"})", "salign", "TL"},
        {R"({"SAlign": "middle"})", "salign", ""},
        {R"({"WMode": "Transparent"})", "wmode", "transparent"},
        {R"({"Quality": "AutoLow"})", "quality", "low"},
    };
    for (const auto &c : cases) {
        // Mapping null to the text 'null' lets one string comparison cover both null and ordinary
        // values.
        const QJSValue v = m_js.evaluate(
            QStringLiteral("(function(){var v = logic.flashConfig(%1).%2; return v === null ? "
                           "'null' : String(v);})()")
                .arg(QLatin1String(c.params), QLatin1String(c.key)));
        EXPECT_EQ(v.toString().toStdString(), c.value) << c.params;
    }
}

TEST_F(ObjectsScript, PathsArePlainPathsRelativeToThePage)
{
    // A path that starts with a slash is kept whole. The # and ? stay part of the path and are not
    // split off as a fragment or query.
    EXPECT_EQ(json("absolutePath", QStringLiteral(R"("/m/a#b?.swf", "/p/")")), R"("/m/a#b?.swf")");
    EXPECT_EQ(json("absolutePath", QStringLiteral(R"("movies/a.avi", "/home/u/sys/")")),
              R"("/home/u/sys/movies/a.avi")");
    // An empty path stays empty and is not resolved to the base.
    EXPECT_EQ(json("absolutePath", QStringLiteral(R"("", "/p/")")), R"("")");
}

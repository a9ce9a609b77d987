/*
 * Checks that PageRewriter::rewrite turns the JScript.Encode language of script elements into
 * JScript, whatever the case, quoting or spacing. Every other attribute, element and byte must
 * stay as it was, and incomplete markup must come back unchanged.
 */
#include "desktophost/pagerewriter.h"

#include <QFile>
#include <gtest/gtest.h>

using velisto::desktophost::PageRewriter;

namespace
{

TEST(PageRewriter, EncodedScriptsBecomeJavaScript)
{
    // The fourth case drops the spaces inside the quotes but keeps the newline, the tab and the
    // spaces around =.
    const struct {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {R"(<script language="JScript.Encode" src="lumset.js"></script><script language="JScript.Encode" src="Files.js"></script>)",
         R"(<script language="JScript" src="lumset.js"></script><script language="JScript" src="Files.js"></script>)"},
        {"<SCRIPT LANGUAGE='jscript.encode'>x()</SCRIPT>",
         "<SCRIPT LANGUAGE='JScript'>x()</SCRIPT>"},
        {"<script language=JScript.Encode src=a.js>", "<script language=JScript src=a.js>"},
        {"<script\n  src=\"a.js\"\tlanguage = \" JScript.Encode \">",
         "<script\n  src=\"a.js\"\tlanguage = \"JScript\">"},
        // Other attributes and elements keep their text.
        {"<script language=\"VBScript\">", "<script language=\"VBScript\">"},
        {"<scripts language=\"JScript.Encode\">", "<scripts language=\"JScript.Encode\">"},
        {"<p title=\"JScript.Encode\">", "<p title=\"JScript.Encode\">"},
        {"<script src=\"JScript.Encode\">", "<script src=\"JScript.Encode\">"},
        // Broken markup: whatever can be read is, nothing else changes.
        {"<script language=\"JScript.Encode", "<script language=\"JScript.Encode"},
        {"<script language=", "<script language="},
        {"<script", "<script"},
        {"<", "<"},
        {"", ""},
    };
    // Each failure prints its input, since all the cases share one test.
    for (const auto &c : cases)
        EXPECT_EQ(PageRewriter::rewrite(c.in), c.out) << c.in.toStdString();
}

// The page's code-page bytes, Chinese text included, pass through untouched.
TEST(PageRewriter, KeepsTheCodePageBytes)
{
    // "<title>壁纸</title>" in GB18030, then an encoded script with a Chinese source name.
    const QByteArray page = "<title>\xB1\xDA\xD6\xBD</title><script language=\"JScript.Encode\" "
                            "src=\"\xCE\xC4.js\">\x81\x30\x81\x30</script>";
    // Only the attribute differs; the high bytes in the title, the src name and the script body
    // must come back byte for byte.
    const QByteArray expected = "<title>\xB1\xDA\xD6\xBD</title><script language=\"JScript\" "
                                "src=\"\xCE\xC4.js\">\x81\x30\x81\x30</script>";
    EXPECT_EQ(PageRewriter::rewrite(page), expected);
}

TEST(PageRewriter, GoldenPageOnlyChangesItsScriptLanguage)
{
    QFile f(QStringLiteral(VELISTO_GOLDEN "/scheme5_one_slide.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray page = f.readAll();
    QByteArray expected = page;
    expected.replace("language=\"JScript.Encode\"", "language=\"JScript\"");
    // Proves the golden page holds at least one double-quoted JScript.Encode attribute, so the
    // last check cannot pass with a rewriter that does nothing.
    ASSERT_NE(expected, page);
    EXPECT_EQ(PageRewriter::rewrite(page), expected);
}

} // namespace

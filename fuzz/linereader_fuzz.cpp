// The line forms of the program's files and the code page under them: every line the reader
// takes reads back the same after the writer has written it, and text survives the code page.
#include "core/base/codepagetext.h"
#include "core/base/linereader.h"
#include "core/base/linewriter.h"
#include "core/base/numbertext.h"
#include "core/codepage/codepage.h"
#include "fuzzcheck.h"

#include <QByteArray>
#include <QString>
#include <QUtf8StringView>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace
{

// One written line, its CR LF taken off, read back.
LineReader::Value readBack(const LineWriter &writer)
{
    LineReader::Value value;
    fuzzCheck(writer.bytes().endsWith("\r\n"), "every written line ends in CR LF");
    fuzzCheck(LineReader::parseLine(writer.bytes().chopped(2), value), "a written line reads");
    return value;
}

void checkLine(const QByteArray &line)
{
    LineReader::Value value;
    if (!LineReader::parseLine(line, value))
        return;
    LineWriter writer;
    if (const auto *text = std::get_if<QString>(&value)) {
        writer.text(*text);
        const LineReader::Value back = readBack(writer);
        fuzzCheck(std::get_if<QString>(&back) && *std::get_if<QString>(&back) == *text,
                  "a text line reads back the same");
    } else if (const auto *flag = std::get_if<bool>(&value)) {
        writer.boolean(*flag);
        const LineReader::Value back = readBack(writer);
        fuzzCheck(std::get_if<bool>(&back) && *std::get_if<bool>(&back) == *flag,
                  "a boolean line reads back the same");
    } else {
        const QString text = NumberText::dbl(std::get<LineReader::Number>(value).value);
        writer.raw(text);
        const LineReader::Value back = readBack(writer);
        const auto *number = std::get_if<LineReader::Number>(&back);
        fuzzCheck(number, "a number's text reads back as a number");
        fuzzCheck(NumberText::dbl(number->value) == text, "a number's text is stable");
    }

    // Each numeric target: what it takes, the writer gives back unchanged.
    qint32 whole = 0;
    if (LineReader(line).read(whole)) {
        LineWriter w;
        w.integer(whole);
        qint32 again = 0;
        fuzzCheck(LineReader(w.bytes()).read(again) && again == whole, "an integer reads back");
    }
    float single = 0;
    if (LineReader(line).read(single)) {
        fuzzCheck(std::isfinite(single), "a single is finite");
        LineWriter w;
        w.single(single);
        float again = 0;
        fuzzCheck(LineReader(w.bytes()).read(again) && again == single, "a single reads back");
    }
    QString asText;
    fuzzCheck(LineReader(line).read(asText), "any line that parses reads as text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));

    // The whole input as a file of lines, and each of its lines alone.
    LineReader reader(content);
    QString text;
    while (reader.read(text)) {
    }
    for (const QByteArray &line : content.split('\n'))
        checkLine(line.endsWith('\r') ? line.chopped(1) : line);

    // The code page: what it decodes is stable, and valid UTF-8 goes through it unchanged.
    const std::string bytes(content.constData(), size_t(content.size()));
    const std::string once = velisto::codepage::toUtf8(bytes);
    fuzzCheck(velisto::codepage::toUtf8(velisto::codepage::fromUtf8(once)) == once,
              "decoded text survives the code page");
    if (QUtf8StringView(content.constData(), content.size()).isValidUtf8()) {
        fuzzCheck(velisto::codepage::toUtf8(velisto::codepage::fromUtf8(bytes)) == bytes,
                  "valid UTF-8 survives the code page");
        const QString unicode = QString::fromUtf8(content);
        fuzzCheck(CodePageText::decode(CodePageText::encode(unicode)) == unicode,
                  "text survives the code page in Qt's terms");
    }
    return 0;
}

// List files: whatever the reader takes, the writer writes so that it reads back the same.
#include "fuzzcheck.h"
#include "lists/listfile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto read =
        ListFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!read)
        return 0;
    fuzzCheck(read->paths.size() <= ListFile::MaxPaths, "a list holds at most its largest count");
    // A carriage return inside a line is read as part of the path (the lists refuse such a
    // path when it is added); a line feed always ends the line.
    for (const QString &path : read->paths)
        fuzzCheck(!path.contains(QLatin1Char('\n')), "no path read holds a line feed");
    const QByteArray written = ListFile::serialize(read->paths);
    const auto again = ListFile::parse(written);
    fuzzCheck(again.has_value() && again->complete, "a list file reads what it wrote, whole");
    fuzzCheck(again->paths == read->paths, "a list file reads back the same paths");
    return 0;
}

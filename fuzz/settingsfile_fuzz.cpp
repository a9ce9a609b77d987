// set.ini: whatever the reader takes, the writer writes so that it reads back the same.
#include "core/settingsfile.h"
#include "fuzzcheck.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto read =
        SettingsFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!read)
        return 0;
    const QByteArray written = SettingsFile::serialize(*read);
    const auto again = SettingsFile::parse(written);
    fuzzCheck(again.has_value(), "set.ini reads what it wrote");
    fuzzCheck(*again == *read, "set.ini reads back the same settings");
    fuzzCheck(SettingsFile::serialize(*again) == written, "writing again gives the same bytes");
    return 0;
}

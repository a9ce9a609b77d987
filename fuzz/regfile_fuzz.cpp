// The registry store's reader: whatever it reads, what it then writes reads back the same and
// undamaged.
#include "core/registry/regfile.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using velisto::registry::RegFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Inputs beyond the store's largest file are dropped before parsing, so only sizes the reader
    // is meant to take are checked.
    if (size > RegFile::MaxFileBytes)
        return 0;
    // The first parse may meet damaged bytes; whatever it keeps is written out, and only the
    // reading of that output must be undamaged.
    const RegFile file =
        RegFile::parse(std::string_view(reinterpret_cast<const char *>(data), size));
    const std::string written = file.serialize();
    const RegFile again = RegFile::parse(written);
    fuzzCheck(!again.damaged(), "the store reads what it wrote without damage");
    fuzzCheck(again.sections().size() == file.sections().size(), "every key reads back");
    // Sections, and the values inside each, are compared by position, so serialize must keep the
    // order the reader produced.
    for (std::size_t i = 0; i < file.sections().size(); ++i) {
        const RegFile::Section &a = file.sections()[i];
        const RegFile::Section &b = again.sections()[i];
        fuzzCheck(a.path == b.path, "a key's path reads back");
        fuzzCheck(a.values.size() == b.values.size(), "a key's values read back");
        for (std::size_t j = 0; j < a.values.size(); ++j) {
            fuzzCheck(a.values[j].name == b.values[j].name, "a value's name reads back");
            fuzzCheck(a.values[j].type == b.values[j].type, "a value's type reads back");
            fuzzCheck(a.values[j].data == b.values[j].data, "a value's data reads back");
        }
    }
    // Equal bytes on a second write show that one round through parse and serialize already
    // settles the text.
    fuzzCheck(again.serialize() == written, "writing again gives the same bytes");
    return 0;
}

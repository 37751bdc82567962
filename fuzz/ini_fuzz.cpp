// The INI reader and writer on a real file of any content: a value written is read back, and
// the other sections keep their values.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_check.h"
#include "net/encoding.h"
#include "settings/ini_file.h"

namespace {

// Names and values the INI format can hold: no line ends and no zero bytes; names without
// brackets or "=" (a name starts with a letter, so it never reads as a section line); values with
// anything else, GBK and quotes included.
vazoz::Text Storable(const std::string& bytes, bool name) {
    vazoz::Text out;
    for (char c : bytes) {
        if (c != '\0' && c != '\r' && c != '\n' && !(name && (c == '[' || c == ']' || c == '='))) {
            out.push_back(c);
        }
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// What a read gives for a stored value: without the blanks around it, and without one pair of
// quotes that encloses it.
vazoz::Text AsRead(vazoz::Text value) {
    while (!value.empty() && IsBlank(value.front())) {
        value.erase(0, 1);
    }
    while (!value.empty() && IsBlank(value.back())) {
        value.pop_back();
    }
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

const std::string& FilePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("vazoz-ini-fuzz-" + std::to_string(getpid())))
            .string();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const vazoz::Text section = "s" + Storable(in.ConsumeRandomLengthString(12), true);
    const vazoz::Text key = "k" + Storable(in.ConsumeRandomLengthString(12), true);
    const vazoz::Text value = Storable(in.ConsumeRandomLengthString(64), false);
    const std::string content = in.ConsumeRemainingBytesAsString();
    { std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << content; }
    const vazoz::Text file = FilePath();
    const vazoz::Text other = vazoz::ReadSetting(file, "zz-other", "key");
    vazoz::WriteSetting(file, section, key, value);
    const vazoz::Text back = vazoz::ReadSetting(file, section, key);
    // A file that starts with the UTF-8 mark holds the value in UTF-8: what GBK and UTF-8 both
    // carry comes back.
    const bool utf8 = content.rfind("\xEF\xBB\xBF", 0) == 0;
    VAZOZ_FUZZ_CHECK(back ==
                     (utf8 ? vazoz::Utf8ToGbk(vazoz::GbkToUtf8(AsRead(value))) : AsRead(value)));
    if (section != "zz-other") {
        VAZOZ_FUZZ_CHECK(vazoz::ReadSetting(file, "zz-other", "key") == other);
    }
    return 0;
}

// The INI reader and writer on a real file of any content: a value written is read back, and
// the other sections keep their values.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_check.h"
#include "settings/ini_file.h"

namespace {

// Names and values the INI format can hold: no line ends, no brackets, "=", ";" or quotes, and in
// names no GBK bytes (a trail byte may be "]").
vazoz::Text Plain(const std::string& bytes, bool name) {
    vazoz::Text out;
    for (char c : bytes) {
        if (c != '\0' && c != '\r' && c != '\n' && c != '[' && c != ']' && c != '=' && c != ';' &&
            c != '"' && c != '\'' && !(name && static_cast<unsigned char>(c) >= 0x80)) {
            out.push_back(c);
        }
    }
    return out;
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
    const vazoz::Text section = "s" + Plain(in.ConsumeRandomLengthString(12), true);
    const vazoz::Text key = "k" + Plain(in.ConsumeRandomLengthString(12), true);
    const vazoz::Text value = Plain(in.ConsumeRandomLengthString(64), false);
    const std::string content = in.ConsumeRemainingBytesAsString();
    { std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << content; }
    const vazoz::Text file = FilePath();
    const vazoz::Text other = vazoz::ReadSetting(file, "zz-other", "key");
    vazoz::WriteSetting(file, section, key, value);
    const vazoz::Text back = vazoz::ReadSetting(file, section, key);
    VAZOZ_FUZZ_CHECK(back == vazoz::Trim(value) || back == value);
    if (section != "zz-other") {
        VAZOZ_FUZZ_CHECK(vazoz::ReadSetting(file, "zz-other", "key") == other);
    }
    return 0;
}

// TextBetween, ValueAfterColon and RemoveSpan cut pieces that come from their input.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_check.h"
#include "text/text.h"
#include "text/text_between.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const vazoz::Text startMarker = vazoz::ToText(in.ConsumeRandomLengthString(24));
    const vazoz::Text endMarker = vazoz::ToText(in.ConsumeRandomLengthString(24));
    const vazoz::Text source = vazoz::ToText(in.ConsumeRemainingBytesAsString());

    const vazoz::Text between = vazoz::TextBetween(source, startMarker, endMarker);
    VAZOZ_FUZZ_CHECK(source.find(between) != vazoz::Text::npos);

    const vazoz::Text value = vazoz::ValueAfterColon(source);
    VAZOZ_FUZZ_CHECK(source.find(value) != vazoz::Text::npos);
    VAZOZ_FUZZ_CHECK(vazoz::Trim(value) == value);

    const vazoz::Text removed = vazoz::RemoveSpan(source, startMarker, endMarker);
    const int at = vazoz::Find(source, startMarker, 1, true);
    if (at == -1) {
        VAZOZ_FUZZ_CHECK(removed.empty());
    } else if (vazoz::Find(source, endMarker, at, true) != -1) {
        VAZOZ_FUZZ_CHECK(removed.size() <= source.size());
    }
    return 0;
}

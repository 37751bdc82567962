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

    // RemoveSpan by its definition: the start marker found ignoring case, the end marker from the
    // start marker's own position. Find gives 1 for an empty end marker, so that span is empty
    // and the whole text follows the part before the start marker. Without an end marker the
    // rest of the text goes.
    const vazoz::Text removed = vazoz::RemoveSpan(source, startMarker, endMarker);
    const int at = vazoz::Find(source, startMarker, 1, true);
    if (at == -1) {
        VAZOZ_FUZZ_CHECK(removed.empty());
    } else {
        const int end = vazoz::Find(source, endMarker, at, true);
        const int length = static_cast<int>(source.size());
        const vazoz::Text expected =
            vazoz::Left(source, at - 1) +
            (end == -1
                 ? vazoz::Text()
                 : vazoz::Right(source, length - (end - 1 + static_cast<int>(endMarker.size()))));
        VAZOZ_FUZZ_CHECK(removed == expected);
        if (!endMarker.empty()) {
            VAZOZ_FUZZ_CHECK(removed.size() < source.size());
        }
    }
    return 0;
}

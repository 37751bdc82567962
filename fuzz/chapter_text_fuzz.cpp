// Chapter-text cleaning: RemoveTags equals removing the first "<...>" span once per piece that
// ExtractAll counts, no ">" after a "<" survives, and the record frames the text.
#include <fuzzer/FuzzedDataProvider.h>

#include "book/chapter_record.h"
#include "fuzz/fuzz_check.h"
#include "sites/chapter_text.h"
#include "text/extract_all.h"
#include "text/text_between.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool removeScriptCalls = in.ConsumeBool();
    const vazoz::Text title = vazoz::ToText(in.ConsumeRandomLengthString(64));
    const vazoz::Text text = vazoz::ToText(in.ConsumeRemainingBytesAsString());

    const vazoz::Text stripped = vazoz::RemoveTags(text);
    vazoz::TextArray pieces;
    const int tags = vazoz::ExtractAll(text, "<", ">", pieces);
    // The one-call-per-piece way costs pieces times text; keep it to small inputs.
    if (tags <= 64) {
        vazoz::Text byCalls = text;
        for (int i = 0; i < tags; ++i) {
            byCalls = vazoz::RemoveSpan(byCalls, "<", ">");
        }
        VAZOZ_FUZZ_CHECK(stripped == byCalls);
    }
    VAZOZ_FUZZ_CHECK(stripped.size() <= text.size());
    const int open = vazoz::Find(stripped, "<");
    VAZOZ_FUZZ_CHECK(open == -1 || vazoz::Find(stripped, ">", open) == -1);
    VAZOZ_FUZZ_CHECK(vazoz::RemoveTags(stripped) == stripped);

    const vazoz::Text cleaned = vazoz::CleanChapterText(text, removeScriptCalls);
    const int cleanOpen = vazoz::Find(cleaned, "<");
    VAZOZ_FUZZ_CHECK(cleanOpen == -1 || vazoz::Find(cleaned, ">", cleanOpen) == -1);

    const vazoz::Text record = vazoz::ChapterRecord(title, cleaned);
    VAZOZ_FUZZ_CHECK(record == title + "\r\n\r\n" + cleaned + "\r\n");
    return 0;
}

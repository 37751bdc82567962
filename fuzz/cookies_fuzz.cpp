// Cookie merging and URL splitting on any text.
#include <fuzzer/FuzzedDataProvider.h>

#include <set>

#include "fuzz/fuzz_check.h"
#include "net/cookie_jar.h"
#include "net/http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    vazoz::Text jar = vazoz::ToText(in.ConsumeRandomLengthString(4096));
    vazoz::Text received = vazoz::ToText(in.ConsumeRemainingBytesAsString());
    const vazoz::Text url = jar + received;

    const vazoz::Text merged = vazoz::MergeCookies(jar, received);
    VAZOZ_FUZZ_CHECK(merged == jar);
    // No entry twice.
    std::set<vazoz::Text> entries;
    for (const vazoz::Text& entry : vazoz::Split(merged, "; ")) {
        VAZOZ_FUZZ_CHECK(entries.insert(entry).second);
    }
    VAZOZ_FUZZ_CHECK(vazoz::RemoveDuplicateEntries(merged, "; ") == merged);

    const vazoz::Text host = vazoz::UrlHost(url, true);
    VAZOZ_FUZZ_CHECK(host.size() <= url.size());
    vazoz::UrlPort(url);
    vazoz::UrlPath(url);
    return 0;
}

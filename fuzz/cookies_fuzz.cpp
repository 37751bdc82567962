// Cookie merging and URL splitting on any text.
#include <fuzzer/FuzzedDataProvider.h>

#include <set>

#include "fuzz/fuzz_check.h"
#include "net/cookie_jar.h"
#include "net/http.h"

namespace {

// The merge step by step as the jar's rules describe it, with list look-ups instead of sets: the
// fast merge must give the same jar.
vazoz::Text MergeByTheRules(vazoz::Text jar, vazoz::Text received) {
    const vazoz::TextArray old = vazoz::Split(vazoz::RemoveSpaces(jar), ";");
    vazoz::TextArray list = vazoz::Split(vazoz::RemoveSpaces(received), ";");
    for (const vazoz::Text& entry : old) {
        if (!vazoz::HasCookieName(list, vazoz::CookieName(entry))) {
            list.push_back(entry);
        }
    }
    vazoz::Text joined;
    for (const vazoz::Text& entry : list) {
        if (vazoz::Right(entry, 8) != "=deleted") {
            joined += entry + "; ";
        }
    }
    joined = vazoz::Left(joined, static_cast<int>(joined.size()) - 2);
    vazoz::TextArray seen;
    vazoz::Text out;
    for (const vazoz::Text& part : vazoz::Split(joined, "; ")) {
        if (vazoz::FindEntry(seen, part) == -1) {
            seen.push_back(part);
            out += part + "; ";
        }
    }
    return vazoz::Left(out, static_cast<int>(out.size()) - 2);
}

// The list look-ups cost entries squared; beyond this the model would only slow the search.
constexpr std::size_t kModelEntries = 100;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    vazoz::Text jar = vazoz::ToText(in.ConsumeRandomLengthString(4096));
    vazoz::Text received = vazoz::ToText(in.ConsumeRemainingBytesAsString());
    const vazoz::Text url = jar + received;

    const vazoz::Text jarBefore = jar;
    const vazoz::Text receivedBefore = received;
    const vazoz::Text merged = vazoz::MergeCookies(jar, received);
    VAZOZ_FUZZ_CHECK(merged == jar);
    VAZOZ_FUZZ_CHECK(received == vazoz::RemoveSpaces(receivedBefore));
    if (vazoz::Split(jarBefore, ";").size() + vazoz::Split(receivedBefore, ";").size() <
        kModelEntries) {
        VAZOZ_FUZZ_CHECK(merged == MergeByTheRules(jarBefore, receivedBefore));
    }
    // No entry twice.
    std::set<vazoz::Text> entries;
    for (const vazoz::Text& entry : vazoz::Split(merged, "; ")) {
        VAZOZ_FUZZ_CHECK(entries.insert(entry).second);
    }
    // Deduplicating again changes nothing, except that an empty last entry loses its separator:
    // a separator at the very end gives no entry after it.
    const vazoz::Text again = vazoz::RemoveDuplicateEntries(merged, "; ");
    VAZOZ_FUZZ_CHECK(again == merged || again + "; " == merged);

    const vazoz::Text host = vazoz::UrlHost(url, true);
    VAZOZ_FUZZ_CHECK(host.size() <= url.size());
    vazoz::UrlPort(url);
    vazoz::UrlPath(url);
    return 0;
}

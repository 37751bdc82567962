// The text primitives against a plain character-by-character walk on small inputs, and their
// own laws on any input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>

#include "fuzz/fuzz_check.h"
#include "text/text.h"

namespace {

using vazoz::Text;

bool IsLeadByte(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

bool Same(char a, char b, bool ignoreCase) {
    if (a == b) {
        return true;
    }
    const auto x = static_cast<unsigned char>(a);
    const auto y = static_cast<unsigned char>(b);
    return ignoreCase && x < 0x80 && y < 0x80 && std::isalpha(x) &&
           std::tolower(x) == std::tolower(y);
}

bool MatchesHere(const Text& t, std::size_t pos, const Text& sought, bool ignoreCase) {
    for (std::size_t i = 0; i < sought.size(); ++i) {
        if (IsLeadByte(t[pos + i])) {
            if (t[pos + i] != sought[i] ||
                (i + 1 < sought.size() && t[pos + i + 1] != sought[i + 1])) {
                return false;
            }
            ++i;
        } else if (!Same(t[pos + i], sought[i], ignoreCase)) {
            return false;
        }
    }
    return true;
}

// Every match at a character boundary, in order.
std::vector<int> ReferenceMatches(const Text& t, const Text& sought, std::size_t from,
                                  bool ignoreCase) {
    std::vector<int> found;
    for (std::size_t pos = from; pos < t.size();) {
        if (t.size() - pos >= sought.size() && MatchesHere(t, pos, sought, ignoreCase)) {
            found.push_back(static_cast<int>(pos) + 1);
        }
        if (IsLeadByte(t[pos]) && pos + 1 == t.size()) {
            break;
        }
        pos += IsLeadByte(t[pos]) ? 2 : 1;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool ignoreCase = in.ConsumeBool();
    const int start = in.ConsumeIntegralInRange<int>(-2, 64);
    const int count = in.ConsumeIntegralInRange<int>(-1, 4);
    const Text sought = vazoz::ToText(in.ConsumeRandomLengthString(16));
    const Text t = vazoz::ToText(in.ConsumeRemainingBytesAsString());

    const int found = vazoz::Find(t, sought, start, ignoreCase);
    const int last = vazoz::FindLast(t, sought);
    VAZOZ_FUZZ_CHECK(found == -1 || (found >= 1 && static_cast<std::size_t>(found) <= t.size()));
    VAZOZ_FUZZ_CHECK(last == -1 || (last >= 1 && static_cast<std::size_t>(last) <= t.size()));
    if (!sought.empty() && t.size() <= 4096) {
        const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
        const std::vector<int> all = ReferenceMatches(t, sought, from, ignoreCase);
        VAZOZ_FUZZ_CHECK(found == (all.empty() ? -1 : all.front()));
        const std::vector<int> exact = ReferenceMatches(t, sought, 0, false);
        VAZOZ_FUZZ_CHECK(last == (exact.empty() ? -1 : exact.back()));
    }

    // Split and join give the text back, but for a separator at the very end.
    const vazoz::TextArray parts = vazoz::Split(t, sought);
    if (!sought.empty() && !t.empty()) {
        Text joined;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            joined += (i == 0 ? Text() : sought) + parts[i];
        }
        VAZOZ_FUZZ_CHECK(joined == t || joined + sought == t);
    }

    // Replacing by the sought text itself changes nothing.
    VAZOZ_FUZZ_CHECK(vazoz::Replace(t, sought, sought, start, count, true) == t);
    const Text removed = vazoz::Replace(t, sought, "", start, count, !ignoreCase);
    VAZOZ_FUZZ_CHECK(removed.size() <= t.size());

    const Text trimmed = vazoz::Trim(t);
    VAZOZ_FUZZ_CHECK(vazoz::Trim(trimmed) == trimmed);
    VAZOZ_FUZZ_CHECK(t.find(trimmed) != Text::npos);
    const Text noSpaces = vazoz::RemoveSpaces(t);
    VAZOZ_FUZZ_CHECK(vazoz::RemoveSpaces(noSpaces) == noSpaces);

    const Text middle = vazoz::Middle(t, start, count * 7);
    VAZOZ_FUZZ_CHECK(middle.size() <= t.size());
    VAZOZ_FUZZ_CHECK(middle.empty() ||
                     t.compare(static_cast<std::size_t>(start - 1), middle.size(), middle) == 0);
    VAZOZ_FUZZ_CHECK(vazoz::ToLower(t).size() == t.size());
    vazoz::ToInteger(t);
    return 0;
}

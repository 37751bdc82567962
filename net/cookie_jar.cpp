#include "net/cookie_jar.h"

#include <unordered_set>

namespace vazoz {
namespace {

constexpr std::string_view kJarSeparator = "; ";
constexpr std::string_view kDeletedMark = "=deleted";

}  // namespace

Text MergeCookies(Text& jar, Text& received) {
    jar = RemoveSpaces(jar);
    received = RemoveSpaces(received);
    TextArray merged = Split(received, ";");
    // An old entry survives only when neither the response nor an earlier old entry named it;
    // the names seen so far are kept in a set so that a hostile jar costs no more than a list.
    std::unordered_set<Text> names;
    for (const Text& entry : merged) {
        names.insert(CookieName(entry));
    }
    for (Text& entry : Split(jar, ";")) {
        if (names.insert(CookieName(entry)).second) {
            merged.push_back(std::move(entry));
        }
    }
    Text joined;
    for (const Text& entry : merged) {
        if (Right(entry, static_cast<int>(kDeletedMark.size())) != kDeletedMark) {
            joined.append(entry).append(kJarSeparator);
        }
    }
    joined = Left(joined, static_cast<int>(joined.size()) - static_cast<int>(kJarSeparator.size()));
    jar = RemoveDuplicateEntries(joined, kJarSeparator);
    return jar;
}

Text CookieName(std::string_view entry) {
    const int equals = Find(entry, "=");
    return Trim(equals == -1 ? Text(entry) : Left(entry, equals - 1));
}

bool HasCookieName(const TextArray& entries, std::string_view name) {
    for (const Text& entry : entries) {
        if (CookieName(entry) == name) {
            return true;
        }
    }
    return false;
}

Text RemoveDuplicateEntries(std::string_view text, std::string_view separator) {
    // The same outcome as looking each part up with FindEntry, in one pass.
    std::unordered_set<std::string_view> seen;
    const TextArray parts = Split(text, separator);
    Text out;
    for (const Text& part : parts) {
        if (seen.insert(part).second) {
            out.append(part).append(separator);
        }
    }
    return Left(out, static_cast<int>(out.size()) - static_cast<int>(separator.size()));
}

int FindEntry(const TextArray& list, std::string_view entry) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == entry) {
            return static_cast<int>(i) + 1;
        }
    }
    return -1;
}

}  // namespace vazoz

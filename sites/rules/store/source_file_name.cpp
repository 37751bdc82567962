/*
 * Stem reduces the address to a host of plain characters, and SourceFileName numbers it until the
 * caller's predicate reports a free name.
 */
#include "sites/rules/store/source_file_name.h"

#include <cctype>

#include "sites/rules/model/source_text.h"
#include "sites/rules/request/url_reference.h"

namespace vazoz::rules {
namespace {

constexpr size_t kMaxStem = 100;

std::string Stem(std::string_view bookSourceUrl) {
    const std::string_view url = Trimmed(bookSourceUrl);
    const UrlParts parts = SplitReference(url.substr(0, url.find('#')));
    std::string_view host = parts.authority ? std::string_view(*parts.authority) : "";
    host = host.substr(host.find('@') == std::string_view::npos ? 0 : host.find('@') + 1);
    std::string stem;
    for (char c : host.substr(0, kMaxStem)) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '.' || c == '-' || c == '_') {
            stem += static_cast<char>(std::tolower(u));
        } else {
            stem += '_';
        }
    }
    // The store skips names that begin with a dot, so leading dots go. A host of dots alone ends
    // up empty and falls to "source" below.
    const size_t start = stem.find_first_not_of('.');
    stem = start == std::string::npos ? std::string() : stem.substr(start);
    while (!stem.empty() && stem.back() == '.') {
        stem.pop_back();
    }
    if (stem.find_first_not_of("_-") == std::string::npos) {
        return "source";
    }
    return stem;
}

}  // namespace

std::string SourceFileName(std::string_view bookSourceUrl,
                           const std::function<bool(const std::string&)>& taken) {
    const std::string stem = Stem(bookSourceUrl);
    std::string name = stem + ".json";
    // The first name has no number and the next one is "-2". The loop ends only when `taken`
    // returns false, so the predicate must do so for some number.
    for (int n = 2; taken(name); ++n) {
        name = stem + "-" + std::to_string(n) + ".json";
    }
    return name;
}

}  // namespace vazoz::rules

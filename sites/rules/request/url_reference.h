// URI references as RFC 3986 defines them: the five parts of a reference (its appendix B), and
// the resolution of a reference against a base URI (its section 5.2, strict form).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vazoz::rules {

struct UrlParts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// Every text is a reference: the split never fails, it only finds fewer parts.
UrlParts SplitReference(std::string_view reference);
// The parts put together again (section 5.3).
std::string JoinReference(const UrlParts& parts);
// "." and ".." segments taken out of a path (section 5.2.4).
std::string RemoveDotSegments(std::string_view path);

// The target URI of `reference` against `base`, or nothing when a reference without a scheme
// meets a base without one (only an absolute URI can be a base). A reference with a scheme of
// its own needs no base and is taken as it is, even when it names the base's scheme ("http:g"
// stays "http:g").
std::optional<std::string> ResolveReference(std::string_view base, std::string_view reference);

}  // namespace vazoz::rules

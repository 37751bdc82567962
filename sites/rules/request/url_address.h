// The addresses that rule sources may fetch: absolute http or https URLs with a plain host.
// Links found in pages and the rules' own URLs are resolved against the page they belong to.
#pragma once

#include <string>
#include <string_view>

#include "text/expected.h"

namespace vazoz::rules {

enum class UrlFault {
    kNoBase,   // a relative link with no absolute http(s) address to resolve it against
    kNotHttp,  // another scheme (javascript:, data:, ftp:, ...), or no "//host" after it
    kBadHost,  // an empty or unusual host, a user name in it, or a port outside 1..65535
};

// The reason as the user reads it, UTF-8.
std::string UrlFaultText(UrlFault fault);

// `reference` (blanks around it ignored) resolved against `base` by RFC 3986, as an http or
// https URL whose scheme and host are in lower case and which has no fragment (a fetch never
// sends one). Bytes that a request cannot carry as they are (spaces, non-ASCII) are left for
// the request to encode.
Expected<std::string, UrlFault> ResolveHttpUrl(std::string_view base, std::string_view reference);

// True for an absolute http or https URL with a usable host.
bool IsHttpUrl(std::string_view url);

}  // namespace vazoz::rules

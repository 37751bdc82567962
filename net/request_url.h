// The address a transfer is actually given: rebuilt from the parts the engine splits out of the
// caller's URL, never the caller's text itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vazoz {

// Only http and https ever leave the program.
inline constexpr const char* kAllowedProtocols = "http,https";

// True when the first five characters of `url`, lower-cased, are "https".
bool UsesTls(std::string_view url);

// "http[s]://host:port/path", or nothing when the URL names another scheme, or its host, port or
// path could not be sent as they are (an empty or unusual host, a port outside 1..65535, a control
// character or a space in the path).
std::optional<std::string> SafeRequestUrl(std::string_view url);

}  // namespace vazoz

#include "net/request_url.h"

#include <algorithm>

#include "net/http.h"

namespace vazoz {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// The scheme the URL itself names ("ftp" in "ftp://x/"), or nothing when it starts without one.
std::optional<std::string> NamedScheme(std::string_view url) {
    const std::size_t end = url.find("://");
    if (end == std::string_view::npos || end == 0 || !IsAsciiLetter(url[0])) {
        return std::nullopt;
    }
    const std::string_view scheme = url.substr(0, end);
    const bool schemeChars = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
    });
    return schemeChars ? std::optional(ToLower(scheme)) : std::nullopt;
}

// A host libcurl reads back exactly as written: a name or an IPv4 address, nothing that could
// start user information, a port, a path or a query.
bool IsPlainHost(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_';
    });
}

bool IsSendablePath(std::string_view path) {
    return std::none_of(path.begin(), path.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F;
    });
}

}  // namespace

bool UsesTls(std::string_view url) {
    return ToLower(url.substr(0, 5)) == "https";
}

std::optional<std::string> SafeRequestUrl(std::string_view url) {
    if (const auto scheme = NamedScheme(url); scheme && *scheme != "http" && *scheme != "https") {
        return std::nullopt;
    }
    const Text host = UrlHost(url);
    const int port = UrlPort(url);
    const Text path = UrlPath(url);
    if (!IsPlainHost(host) || port < 1 || port > 65535 || !IsSendablePath(path)) {
        return std::nullopt;
    }
    return std::string(UsesTls(url) ? "https://" : "http://") + host + ":" + std::to_string(port) +
           path;
}

}  // namespace vazoz

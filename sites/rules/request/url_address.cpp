/*
 * Checks addresses and brings them to the one form in which they are fetched. ResolveHttpUrl sends
 * an absolute reference straight to HttpForm; a relative one is resolved against a base that has
 * passed HttpForm, and the result goes through HttpForm again. HttpForm splits the text, has
 * PlainAuthority judge the host and port, and joins the parts again, so each accepted URL has
 * passed the same checks.
 */
#include "sites/rules/request/url_address.h"

#include <algorithm>
#include <cctype>

#include "sites/rules/model/source_text.h"
#include "sites/rules/request/url_reference.h"

namespace vazoz::rules {
namespace {

bool IsHostChar(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
}

bool IsIpv6LiteralChar(unsigned char c) {
    return std::isxdigit(c) || c == ':' || c == '.';
}

bool ValidPort(std::string_view port) {
    // At most five digits keeps std::stoi within int; "65536" passes this test and fails the range
    // below. An empty port, as in "host:", is refused.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return false;
    }
    const int value = std::stoi(std::string(port));
    return value >= 1 && value <= 65535;
}

// The authority with its host in lower case, or nothing when it is not a plain host[:port].
std::optional<std::string> PlainAuthority(std::string_view authority) {
    if (authority.find('@') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    if (host.starts_with('[')) {
        const size_t close = host.find(']');
        // close == 1 is the empty literal "[]".
        if (close == std::string_view::npos || close == 1) {
            return std::nullopt;
        }
        const std::string_view literal = host.substr(1, close - 1);
        if (!std::all_of(literal.begin(), literal.end(), IsIpv6LiteralChar)) {
            return std::nullopt;
        }
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) {
            return std::nullopt;
        }
        hasPort = !after.empty();
        port = hasPort ? after.substr(1) : std::string_view();
        host = host.substr(0, close + 1);
    } else {
        // The last colon starts the port, so "a:b:80" leaves "a:b" as the host, which fails
        // IsHostChar: an IPv6 address is accepted only in brackets.
        const size_t colon = host.rfind(':');
        if (colon != std::string_view::npos) {
            hasPort = true;
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
        }
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostChar) ||
            host.starts_with('.') || host.find("..") != std::string_view::npos) {
            return std::nullopt;
        }
    }
    if (hasPort && !ValidPort(port)) {
        return std::nullopt;
    }
    return Lower(host) + (hasPort ? ":" + std::string(port) : std::string());
}

// The URL checked as an http(s) address and brought to its sent form.
Expected<std::string, UrlFault> HttpForm(std::string_view url) {
    UrlParts parts = SplitReference(url);
    if (!parts.scheme) {
        return Unexpected(UrlFault::kNoBase);
    }
    const std::string scheme = Lower(*parts.scheme);
    if ((scheme != "http" && scheme != "https") || !parts.authority) {
        return Unexpected(UrlFault::kNotHttp);
    }
    std::optional<std::string> authority = PlainAuthority(*parts.authority);
    if (!authority) {
        return Unexpected(UrlFault::kBadHost);
    }
    parts.scheme = scheme;
    parts.authority = std::move(authority);
    parts.fragment.reset();
    if (parts.path.empty()) {
        parts.path = "/";
    }
    return JoinReference(parts);
}

}  // namespace

std::string UrlFaultText(UrlFault fault) {
    switch (fault) {
        case UrlFault::kNoBase:
            return "相对地址没有可依据的 http 或 https 地址";
        case UrlFault::kNotHttp:
            return "不是 http 或 https 地址";
        case UrlFault::kBadHost:
            return "地址的主机名不可用";
    }
    return {};
}

Expected<std::string, UrlFault> ResolveHttpUrl(std::string_view base, std::string_view reference) {
    reference = Trimmed(reference);
    // A scheme of its own makes the reference absolute, so the base is not looked at:
    // "javascript:x" ends as kNotHttp, and so does "http:g", which has no authority.
    if (SplitReference(reference).scheme) {
        return HttpForm(reference);
    }
    const Expected<std::string, UrlFault> page = HttpForm(Trimmed(base));
    // Whatever is wrong with the base, the caller learns only that there is none to use.
    if (!page) {
        return Unexpected(UrlFault::kNoBase);
    }
    const std::optional<std::string> target = ResolveReference(*page, reference);
    if (!target) {
        return Unexpected(UrlFault::kNoBase);
    }
    // Checked again because a reference such as "//other:99999/x" brings its own host and port,
    // which the check of the base did not cover.
    return HttpForm(*target);
}

bool IsHttpUrl(std::string_view url) {
    return HttpForm(url).has_value();
}

}  // namespace vazoz::rules

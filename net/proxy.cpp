#include "net/proxy.h"

#include <algorithm>
#include <charconv>
#include <mutex>

namespace vazoz {
namespace {

std::mutex proxyMutex;
std::optional<std::string> programProxy;

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

bool StartsWithLetters(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// "host:port" or "[v6]:port" with a port of 1-65535.
bool IsHostAndPort(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    const std::string_view host = text.substr(0, colon);
    const std::string_view port = text.substr(colon + 1);
    int number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || port.size() > 5 || error != std::errc() ||
        end != port.data() + port.size() || number < 1 || number > 65535) {
        return false;
    }
    if (host.front() == '[') {
        return host.size() > 2 && host.back() == ']' &&
               std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
                   return c == ':' || c == '.' || (c >= '0' && c <= '9') ||
                          (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
               });
    }
    return std::all_of(host.begin(), host.end(), IsHostCharacter);
}

}  // namespace

std::optional<std::string> ProxyUrl(std::string_view text) {
    text = Trimmed(text);
    std::string scheme = "http://";
    for (std::string_view known : {"http://", "socks5://"}) {
        if (StartsWithLetters(text, known)) {
            scheme = std::string(known);
            text.remove_prefix(known.size());
            break;
        }
    }
    if (!IsHostAndPort(text)) {
        return std::nullopt;
    }
    return scheme + std::string(text);
}

std::string InvalidProxyMessage(std::string_view text) {
    return "代理地址无效：" + std::string(text);
}

bool UseProxyText(std::string_view text) {
    if (Trimmed(text).empty()) {
        SetProgramProxy(std::nullopt);
        return true;
    }
    std::optional<std::string> proxy = ProxyUrl(text);
    if (proxy) {
        SetProgramProxy(std::move(proxy));
    }
    return proxy.has_value();
}

void SetProgramProxy(std::optional<std::string> proxyUrl) {
    std::lock_guard lock(proxyMutex);
    programProxy = std::move(proxyUrl);
}

std::optional<std::string> ProgramProxy() {
    std::lock_guard lock(proxyMutex);
    return programProxy;
}

}  // namespace vazoz

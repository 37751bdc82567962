// The proxy the program's requests go through: set once from the settings ([下载器] 代理) or the
// command line (--proxy), and taken by every transfer that names no proxy of its own, so that
// the catalogue, downloads, updates, covers, book sources, the update check and the connection
// check all go the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vazoz {

// The proxy `text` names, as libcurl takes it: "host:port" (an HTTP proxy), "http://host:port"
// or "socks5://host:port", the scheme in any case, spaces around the whole ignored; the result
// is "http://host:port" or "socks5://host:port". Nothing for any other text: another scheme,
// no host, no port or one outside 1-65535, a user, a path, anything after the port.
std::optional<std::string> ProxyUrl(std::string_view text);

// "代理地址无效：<text>" (UTF-8), the word every surface gives for a text ProxyUrl refuses.
std::string InvalidProxyMessage(std::string_view text);

// Puts the program's requests through the proxy `text` names (the setting, or --proxy); blank
// text: a direct connection. False, with nothing changed, for a text ProxyUrl refuses.
bool UseProxyText(std::string_view text);

// The proxy of every request that names none of its own; nothing: a direct connection.
void SetProgramProxy(std::optional<std::string> proxyUrl);
std::optional<std::string> ProgramProxy();

}  // namespace vazoz

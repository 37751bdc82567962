// Host, port and object name of a request URL, as the engine connects and asks for them.
#include "net/http.h"
#include "text/text_between.h"

namespace vazoz {

Text UrlHost(std::string_view url, bool keepPort) {
    Text u = ToLower(url);
    if (u.empty() || u.back() != '/') {
        u += '/';
    }
    std::string_view scheme = "https://";
    if (!u.starts_with(scheme)) {
        scheme = "http://";
        if (Find(u, scheme) == -1) {
            u.insert(0, scheme);
        }
    }
    Text host = TextBetween(u, scheme, "/");
    if (keepPort) {
        return host;
    }
    const int colon = Find(host, ":");
    return colon == -1 ? host : Left(host, colon - 1);
}

int UrlPort(std::string_view url) {
    const Text host = UrlHost(url, true);
    const int colon = FindLast(host, ":");
    if (colon != -1) {
        return ToInteger(Right(host, static_cast<int>(host.size()) - colon));
    }
    return ToLower(Left(url, 5)) == "https" ? 443 : 80;
}

Text UrlPath(std::string_view url) {
    const int hostAt = Find(url, UrlHost(url), 1, true);
    const int slash = Find(url, "/", hostAt);
    if (slash == -1) {
        return "/";
    }
    return Right(url, static_cast<int>(url.size()) - slash + 1);
}

}  // namespace vazoz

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
    // The host is looked for after a leading scheme, so that a host whose name also occurs in
    // "http://" (such as "h" or "tp") is not taken from the scheme's letters.
    const Text lower = ToLower(Left(url, 8));
    const int afterScheme = lower.starts_with("https://")  ? 9
                            : lower.starts_with("http://") ? 8
                                                           : 1;
    const int hostAt = Find(url, UrlHost(url), afterScheme, true);
    const int slash = Find(url, "/", hostAt);
    if (slash == -1) {
        return "/";
    }
    return Right(url, static_cast<int>(url.size()) - slash + 1);
}

}  // namespace vazoz

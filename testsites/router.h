// Which page answers which address: every host of the program points at the one server, so
// the path (and for the search services the "s=" id) tells the sites apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "testsites/pages.h"

namespace vazoz::testsites {

inline constexpr std::string_view kSiteBSearchId = "10812830194541318453";
inline constexpr std::string_view kSiteASearchId = "16829369641378287696";
inline constexpr std::string_view kUpdatePath = "/update.html";
inline constexpr std::string_view kConnectCheckPath = "/connect-check.html";

enum class Charset { Utf8, Gbk, Binary };

struct Reply {
    int status = 200;
    Charset charset = Charset::Utf8;
    std::string contentType;              // with its charset
    std::string body;                     // already in its charset
    std::vector<std::string> setCookies;  // a "Set-Cookie" line each
};

struct RouteRequest {
    std::string_view path;
    std::string_view searchWord;  // the "q" value, decoded to bytes (GBK)
    std::string_view searchId;    // the "s" value
};

// `updateRecord` is the update page's first paragraph in UTF-8.
Reply Route(const PageContext& context, const RouteRequest& request, std::string_view updateRecord);

// The picture served for a novel's cover; empty for CoverKind::None.
std::string CoverBytes(const NovelData& novel);

// The decimal number that is all of `digits`; -1 otherwise.
int NumberOf(std::string_view digits);

// A page in `charset` (UTF-8 text converted to GBK where the charset says so).
Reply Page(int status, Charset charset, const std::string& utf8Html);

}  // namespace vazoz::testsites

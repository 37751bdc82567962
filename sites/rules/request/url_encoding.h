// The charsets a rule source names for its requests and pages, and percent-encoding in them: a
// site that reads GBK wants "%C4%E3" for "你", one that reads UTF-8 wants "%E4%BD%A0".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vazoz::rules {

enum class PageCharset { kUtf8, kGbk, kGb18030 };

// "utf-8"/"utf8", "gbk", "gb2312" and "gb18030" in any case, blanks around ignored; nothing for
// any other name. GB2312 is read as GBK, which holds all of it: a site that says GB2312 and
// sends a GBK character still reads right.
std::optional<PageCharset> CharsetNamed(std::string_view name);
// The charset's name for iconv.
const char* IconvName(PageCharset charset);

// The UTF-8 text in `charset` (a character the charset lacks becomes "?").
std::string InCharset(std::string_view utf8, PageCharset charset);

// Every byte of the text in `charset` as "%XX", except letters, digits and "-._~": a value
// (a search key) put into a query, a path or a form body.
std::string EncodeComponent(std::string_view utf8, PageCharset charset);

// Only what a URL or a form body cannot carry as it is becomes "%XX", in `charset`: bytes
// outside ASCII, blanks and control characters, the characters "<>\"\\^`{|}", and a "%" that
// does not start a "%XX" escape. What is already encoded stays as it is.
std::string EncodeUnsafe(std::string_view utf8, PageCharset charset);

}  // namespace vazoz::rules

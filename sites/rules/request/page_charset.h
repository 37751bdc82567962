// The charset a page is read in, and its text in UTF-8. The caller decides in this order: the
// source's URL option, else the HTTP header's, else the page's own <meta>, else UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace vazoz::rules {

// The charset named by a Content-Type value ("text/html; charset=gbk" gives "gbk"); empty when
// it names none.
std::string CharsetOfContentType(std::string_view contentType);

// The charset a page declares in its first bytes: a UTF-8 byte order mark, `<meta charset=…>` or
// `<meta http-equiv="Content-Type" content="…; charset=…">`; empty when it declares none.
std::string CharsetOfPage(std::string_view bytes);

// The first of `urlOption`, the header's charset and the page's own that is given, else "UTF-8".
std::string ChoosePageCharset(std::string_view urlOption, std::string_view contentType,
                              std::string_view bytes);

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

// `bytes` read in `charset`, as UTF-8 without a byte order mark. GBK and GB2312 are read as
// GB18030, which holds both; an invalid byte becomes U+FFFD; a charset iconv does not know is
// read as UTF-8.
std::string PageToUtf8(std::string_view bytes, std::string_view charset);

}  // namespace vazoz::rules

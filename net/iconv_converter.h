// Charset conversion over iconv, through UTF-32, so that bad input and missing characters are
// told apart: an invalid source byte becomes U+FFFD, a character the target lacks becomes "?".
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

#include "text/unique_handle.h"

namespace vazoz::detail {

struct IconvClose {
    static iconv_t None() { return reinterpret_cast<iconv_t>(-1); }  // what iconv_open fails with
    void operator()(iconv_t cd) const { iconv_close(cd); }
};

// An iconv descriptor, closed with its owner.
class IconvHandle : public UniqueHandle<iconv_t, IconvClose> {
  public:
    IconvHandle(const char* to, const char* from) : UniqueHandle(iconv_open(to, from)) {}

    bool valid() const { return static_cast<bool>(*this); }
};

// The characters of `bytes` read in `charset`; nullopt when iconv does not know the charset.
std::optional<std::u32string> Decode(std::string_view bytes, const char* charset);
// `chars` written in `charset`; nullopt when iconv does not know the charset.
std::optional<std::string> Encode(std::u32string_view chars, const char* charset);
// Decode then Encode; the whole text is always converted.
std::optional<std::string> Recode(std::string_view bytes, const char* from, const char* to);

}  // namespace vazoz::detail

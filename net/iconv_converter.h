// Charset conversion over iconv, through UTF-32, so that bad input and missing characters are
// told apart: an invalid source byte becomes U+FFFD, a character the target lacks becomes "?".
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace vazoz::detail {

// A move-only iconv descriptor.
class IconvHandle {
  public:
    IconvHandle(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (valid()) {
            iconv_close(cd_);
        }
    }
    IconvHandle(IconvHandle&& other) noexcept : cd_(other.cd_) { other.cd_ = Invalid(); }
    IconvHandle& operator=(IconvHandle&&) = delete;
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool valid() const { return cd_ != Invalid(); }
    iconv_t get() const { return cd_; }

  private:
    static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

// The characters of `bytes` read in `charset`; nullopt when iconv does not know the charset.
std::optional<std::u32string> Decode(std::string_view bytes, const char* charset);
// `chars` written in `charset`; nullopt when iconv does not know the charset.
std::optional<std::string> Encode(std::u32string_view chars, const char* charset);
// Decode then Encode; the whole text is always converted.
std::optional<std::string> Recode(std::string_view bytes, const char* from, const char* to);

}  // namespace vazoz::detail

// The conversions: the table and iconv agree, valid text survives the round trips, and the
// results keep their shapes.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_check.h"
#include "net/encoding.h"

namespace {

bool ConvertsWholeToGbk(std::string_view s) {
    const vazoz::Text gbk = vazoz::Utf8ToGbk(s);
    return s.find('?') == std::string_view::npos && gbk.find('?') == vazoz::Text::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const vazoz::Text text = vazoz::ToText(bytes);

    // UTF-8 to GBK: the table path and the stream path give the same bytes, except that a
    // stream read as UTF-8 skips a byte order mark at its start.
    const vazoz::Text gbk = vazoz::Utf8ToGbk(text);
    const std::string_view mark = "\xEF\xBB\xBF";
    const vazoz::Text streamed = vazoz::ToText(vazoz::ConvertCharset(vazoz::Bytes{text}));
    VAZOZ_FUZZ_CHECK(streamed == (std::string_view(text).starts_with(mark)
                                      ? vazoz::Utf8ToGbk(std::string_view(text).substr(mark.size()))
                                      : gbk));
    VAZOZ_FUZZ_CHECK(gbk.find('\0') == vazoz::Text::npos);

    // The whole text is the GBK text with a four-byte code, where GB18030 has one, in place of
    // each "?" of a character GBK lacks.
    VAZOZ_FUZZ_CHECK(vazoz::GbkOnly(vazoz::Utf8ToWholeText(text)) == gbk);

    // GBK to UTF-8 and back: every character GBK writes comes back as itself, unless it is one
    // of the few codes that read as the same character as another.
    const vazoz::Text utf8 = vazoz::GbkToUtf8(text);
    if (ConvertsWholeToGbk(utf8)) {
        const vazoz::Text back = vazoz::Utf8ToGbk(utf8);
        VAZOZ_FUZZ_CHECK(vazoz::GbkToUtf8(back) == utf8);
    }
    // Text that is UTF-8 already comes back byte for byte through GBK when GBK has it all.
    if (ConvertsWholeToGbk(text)) {
        VAZOZ_FUZZ_CHECK(vazoz::GbkToUtf8(gbk) == text);
    }

    // The halves through UTF-16 meet, and odd or broken buffers never stop a conversion.
    const vazoz::Bytes wide = vazoz::MultiByteToWide(text);
    VAZOZ_FUZZ_CHECK(wide.size() % 2 == 0 && wide.size() >= 2);
    VAZOZ_FUZZ_CHECK(vazoz::WideToMultiByte(wide) == gbk || text.find('\0') != std::string::npos);
    vazoz::WideToMultiByte(vazoz::Bytes{bytes});
    vazoz::WideToMultiByte(vazoz::Bytes{bytes}, 950);

    FuzzedDataProvider in(data, size);
    const bool keepPlain = in.ConsumeBool();
    const vazoz::Text encoded = vazoz::UrlEncode(text, keepPlain);
    VAZOZ_FUZZ_CHECK(keepPlain ? encoded.size() >= text.size() : encoded.size() == 3 * text.size());
    vazoz::ConvertCharset(vazoz::Bytes{bytes}, "BIG5", "UTF-16LE", in.ConsumeIntegralInRange(0, 8));
    return 0;
}

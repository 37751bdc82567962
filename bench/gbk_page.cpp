#include "bench/gbk_page.h"

#include <cstdint>

namespace vazoz::bench {
namespace {

// A fixed linear congruential sequence, so that every run measures the same page.
class Sequence {
  public:
    explicit Sequence(std::uint64_t seed = 20240601) : state_(seed) {}

    std::uint32_t Next(std::uint32_t bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33) % bound;
    }

  private:
    std::uint64_t state_;
};

// Common Chinese characters: the first level of GB 2312, lead B0..D7, trail A1..FE.
void AppendHanzi(Text& out, Sequence& seq, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        out += static_cast<char>(0xB0 + seq.Next(0xD8 - 0xB0));
        out += static_cast<char>(0xA1 + seq.Next(0xFF - 0xA1));
    }
}

constexpr std::string_view kComma = "\xA3\xAC";     // ，
constexpr std::string_view kFullStop = "\xA1\xA3";  // 。
constexpr std::string_view kFullWidthSpace = "\xA1\xA1";

void AppendRow(Text& out, Sequence& seq, std::uint32_t book) {
    const Text id = IntToText(book);
    out += "<li><span class=\"s1\">[";
    AppendHanzi(out, seq, 2);
    out += "]</span><span class=\"s2\"><a href=\"/book/" + id + "/\" target=\"_blank\">";
    AppendHanzi(out, seq, 2 + seq.Next(8));
    out += "</a></span><span class=\"s3\"><a href=\"/book/" + id + "/" +
           IntToText(1000 + seq.Next(9000)) + ".html\" target=\"_blank\">";
    AppendHanzi(out, seq, 1);
    out += IntToText(1 + seq.Next(2000));
    AppendHanzi(out, seq, 1);
    out += kFullWidthSpace;
    AppendHanzi(out, seq, 3 + seq.Next(10));
    out += "</a></span><span class=\"s4\">";
    AppendHanzi(out, seq, 2 + seq.Next(3));
    out += "</span><span class=\"s5\">2024-0" + IntToText(1 + seq.Next(9)) + "-1" +
           IntToText(seq.Next(10)) + "</span></li>\r\n";
}

void AppendParagraph(Text& out, Sequence& seq) {
    out += "<p>&nbsp;&nbsp;&nbsp;&nbsp;";
    const std::uint32_t sentences = 2 + seq.Next(5);
    for (std::uint32_t s = 0; s < sentences; ++s) {
        AppendHanzi(out, seq, 6 + seq.Next(20));
        out += kComma;
        AppendHanzi(out, seq, 4 + seq.Next(12));
        out += kFullStop;
    }
    out += "<br />\r\n<br />\r\n</p>\r\n";
}

}  // namespace

Text MakeGbkPage(std::size_t bytes) {
    Sequence seq;
    Text page;
    page.reserve(bytes + 4096);
    page +=
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" "
        "content=\"text/html; charset=gbk\" />\r\n<title>";
    AppendHanzi(page, seq, 6);
    page += "</title>\r\n</head>\r\n<body>\r\n<div id=\"main\">\r\n<ul>\r\n";
    for (std::uint32_t book = 1; page.size() + 512 < bytes; ++book) {
        AppendRow(page, seq, book);
        if (book % 8 == 0) {
            AppendParagraph(page, seq);
        }
    }
    page += "</ul>\r\n</div>\r\n<div id=\"intro\">";
    AppendHanzi(page, seq, 60);
    page += "</div>\r\n<div id=\"footer\">";
    page += kLatestChapter;
    AppendHanzi(page, seq, 8);
    page += "</div>\r\n</body>\r\n</html>\r\n";
    return page;
}

Text MakeChapterText(std::size_t bytes, std::uint32_t chapter) {
    Sequence seq(chapter);
    Text text = "\r\n";
    text.reserve(bytes + 512);
    while (text.size() < bytes) {
        text += kFullWidthSpace;
        text += kFullWidthSpace;
        const std::uint32_t sentences = 1 + seq.Next(4);
        for (std::uint32_t s = 0; s < sentences; ++s) {
            AppendHanzi(text, seq, 6 + seq.Next(20));
            text += kComma;
            AppendHanzi(text, seq, 4 + seq.Next(12));
            text += kFullStop;
        }
        text += "\r\n\r\n";
    }
    return text;
}

}  // namespace vazoz::bench

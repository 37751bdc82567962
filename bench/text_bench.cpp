// Text operations on a whole 500 KB GBK page, each beside a plain byte-level baseline that does
// the same work without the character rule (memmem, std::string_view::find, raw 8-bit PCRE2);
// and ExtractAll with a 4 KB start marker in a megabyte, beside memmem.
// After the table, one line per operation gives its time as a multiple of its baseline's.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/gbk_page.h"
#include "bench/pair_ratio_reporter.h"
#include "text/extract_all.h"
#include "text/text.h"
#include "text/text_between.h"

namespace vazoz::bench {
namespace {

const Text& Page() {
    static const Text page = MakeGbkPage(500 * 1024);
    return page;
}

constexpr std::string_view kFooter = "<div id=\"footer\">";
constexpr std::string_view kIntroStart = "<div id=\"intro\">";
constexpr std::string_view kMain = "<div id=\"main\">";  // once, near the start: found last
constexpr std::string_view kIntroEnd = "</div>";
constexpr std::string_view kLinkStart = "<a href=\"";
constexpr std::string_view kLinkEnd = "\" target=\"_blank\">";

// ---- baselines: byte search without the character rule -------------------------------------

std::size_t BaselineMemmem(std::string_view t, std::string_view sought) {
    const void* hit = memmem(t.data(), t.size(), sought.data(), sought.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - t.data()) : t.npos;
}

std::string BaselineReplace(std::string_view t, std::string_view sought,
                            std::string_view replacement) {
    std::string out;
    out.reserve(t.size());
    std::size_t from = 0;
    for (std::size_t pos = t.find(sought); pos != t.npos; pos = t.find(sought, from)) {
        out.append(t.substr(from, pos - from)).append(replacement);
        from = pos + sought.size();
    }
    out.append(t.substr(from));
    return out;
}

std::vector<std::string> BaselineSplit(std::string_view t, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t pos = t.find(separator); pos != t.npos; pos = t.find(separator, from)) {
        parts.emplace_back(t.substr(from, pos - from));
        from = pos + separator.size();
    }
    if (from < t.size()) {
        parts.emplace_back(t.substr(from));
    }
    return parts;
}

std::string BaselineBetween(std::string_view t, std::string_view start, std::string_view end) {
    const std::size_t p = t.find(start);
    if (p == t.npos) {
        return {};
    }
    const std::size_t q = t.find(end, p + start.size());
    return q == t.npos ? std::string()
                       : std::string(t.substr(p + start.size(), q - p - start.size()));
}

// Every piece between two markers by byte searches alone (memmem, whose time does not grow with
// the marker's length), case-sensitive.
std::vector<std::string> BaselinePieces(std::string_view t, std::string_view start,
                                        std::string_view end) {
    std::vector<std::string> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t open = BaselineMemmem(t.substr(from), start);
        if (open == t.npos) {
            return pieces;
        }
        const std::size_t begin = from + open + start.size();
        const std::size_t close = BaselineMemmem(t.substr(begin), end);
        if (close == t.npos) {
            return pieces;
        }
        pieces.emplace_back(t.substr(begin, close));
        from = begin + close + end.size();
    }
}

// A start marker of 4 KB in a megabyte that almost holds it everywhere: a run of letters that
// the marker's last letter ends, then the piece.
struct LongMarkerPage {
    std::string marker = std::string(4 * 1024 - 1, 'a') + "b";
    std::string page = std::string(1024 * 1024, 'a') + marker + "piece" + std::string(kIntroEnd);
};

const LongMarkerPage& LongMarker() {
    static const LongMarkerPage page;
    return page;
}

// The same pattern ExtractAll builds, on bytes: a raw 8-bit PCRE2 scan with JIT.
class RawPcreScan {
  public:
    explicit RawPcreScan(std::string_view pattern) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              PCRE2_CASELESS | PCRE2_MULTILINE, &error, &offset, nullptr);
        pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
    }
    ~RawPcreScan() {
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }
    RawPcreScan(const RawPcreScan&) = delete;
    RawPcreScan& operator=(const RawPcreScan&) = delete;

    std::vector<std::string> Pieces(std::string_view subject) const {
        std::vector<std::string> pieces;
        const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
        PCRE2_SIZE start = 0;
        while (start <= subject.size() &&
               pcre2_match(code_, bytes, subject.size(), start, 0, data_, nullptr) > 0) {
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data_);
            pieces.emplace_back(subject.substr(ov[2], ov[3] - ov[2]));
            start = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
        }
        return pieces;
    }

  private:
    pcre2_code* code_ = nullptr;
    pcre2_match_data* data_ = nullptr;
};

// ---- the pairs ------------------------------------------------------------------------------

std::vector<BenchPair> Pairs() {
    const std::string_view page = Page();
    static const RawPcreScan raw(Text(kLinkStart) + "([\\s\\S]*?)" + Text(kLinkEnd));
    return {
        {"Find/ascii", page.size(), [=] { benchmark::DoNotOptimize(Find(page, kFooter)); },
         [=] { benchmark::DoNotOptimize(BaselineMemmem(page, kFooter)); }},
        {"Find/gbk", page.size(), [=] { benchmark::DoNotOptimize(Find(page, kLatestChapter)); },
         [=] { benchmark::DoNotOptimize(page.find(kLatestChapter)); }},
        {"FindLast/ascii", page.size(), [=] { benchmark::DoNotOptimize(FindLast(page, kMain)); },
         [=] { benchmark::DoNotOptimize(page.rfind(kMain)); }},
        {"FindLast/gbk", page.size(),
         [=] { benchmark::DoNotOptimize(FindLast(page, kLatestChapter)); },
         [=] { benchmark::DoNotOptimize(page.rfind(kLatestChapter)); }},
        {"Replace", page.size(), [=] { benchmark::DoNotOptimize(Replace(page, "<br />", "\r\n")); },
         [=] { benchmark::DoNotOptimize(BaselineReplace(page, "<br />", "\r\n")); }},
        {"Split", page.size(), [=] { benchmark::DoNotOptimize(Split(page, "\r\n")); },
         [=] { benchmark::DoNotOptimize(BaselineSplit(page, "\r\n")); }},
        {"TextBetween", page.size(),
         [=] { benchmark::DoNotOptimize(TextBetween(page, kIntroStart, kIntroEnd)); },
         [=] { benchmark::DoNotOptimize(BaselineBetween(page, kIntroStart, kIntroEnd)); }},
        {"ExtractAll", page.size(),
         [=] {
             TextArray pieces;
             benchmark::DoNotOptimize(ExtractAll(page, kLinkStart, kLinkEnd, pieces));
         },
         [=] { benchmark::DoNotOptimize(raw.Pieces(page)); }},
        {"ExtractAll/long", LongMarker().page.size(),
         [] {
             TextArray pieces;
             const LongMarkerPage& in = LongMarker();
             benchmark::DoNotOptimize(ExtractAll(in.page, in.marker, kIntroEnd, pieces));
         },
         [] {
             const LongMarkerPage& in = LongMarker();
             benchmark::DoNotOptimize(BaselinePieces(in.page, in.marker, kIntroEnd));
         }},
    };
}

}  // namespace
}  // namespace vazoz::bench

int main(int argc, char** argv) {
    return vazoz::bench::RunPairs(argc, argv, vazoz::bench::Pairs(), false);
}

/*
 * Compiles a pattern with PCRE2 and runs it over UTF-8 text, either collecting the groups of each
 * match or building a replaced string. Both operations go through Scan, which moves a start offset
 * along the subject and hands each match's offset pairs to a callback. The compiled code is only
 * read after Compile, while match data and limits are made afresh for each scan, so calls on one
 * Regex share no match state. The budget supplies the PCRE2 limits and is told of each attempt and
 * of output produced.
 */
#include "sites/rules/engine/rule_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>

namespace vazoz::rules {

struct Regex::Code {
    pcre2_code* code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

namespace {

// Carries the budget's limits into PCRE2, which applies them to each pcre2_match call separately,
// not to the scan as a whole. The destructor also frees the context when an exception unwinds
// Scan.
struct MatchContext {
    pcre2_match_context* context;
    explicit MatchContext(const Limits& limits) : context(pcre2_match_context_create(nullptr)) {
        pcre2_set_match_limit(context, limits.regexMatchLimit);
        pcre2_set_depth_limit(context, limits.regexDepthLimit);
        pcre2_set_heap_limit(context, limits.regexHeapKib);
    }
    ~MatchContext() { pcre2_match_context_free(context); }
    MatchContext(const MatchContext&) = delete;
    MatchContext& operator=(const MatchContext&) = delete;
};

// Sized from the pattern: one offset pair for the whole match and one per group, so two groups
// give three pairs whichever of them took part.
struct MatchData {
    pcre2_match_data* data;
    explicit MatchData(const pcre2_code* code)
        : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~MatchData() { pcre2_match_data_free(data); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
};

std::string Shortened(std::string_view pattern) {
    constexpr std::size_t kShown = 60;
    return pattern.size() <= kShown ? std::string(pattern)
                                    : std::string(pattern.substr(0, kShown)) + "…";
}

// The length of the UTF-8 character at `at` (1 for a stray byte).
std::size_t CharLength(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    // The lead byte tells the length: 0xE4 gives 3. Continuation bytes such as 0xB8 lie below 0xC0
    // and count as 1.
    std::size_t length = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - at);
}

}  // namespace

Expected<std::shared_ptr<const Regex>, RuleError> Regex::Compile(std::string_view pattern) {
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
        pcre2_compile_context_create(nullptr), pcre2_compile_context_free);
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
    pcre2_set_compile_extra_options(context.get(), PCRE2_EXTRA_ALT_BSUX);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX, &error,
                                     &offset, context.get());
    if (code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        return Unexpected(
            RuleError{RuleFailure::kSyntax, "正则表达式有误：" + Shortened(pattern) + "（" +
                                                reinterpret_cast<const char*>(message) + "）"});
    }
    std::shared_ptr<Regex> regex(new Regex(std::string(pattern)));
    // From here the Regex owns the compiled handle, and releasing the last shared pointer frees
    // it.
    regex->code_ = std::make_unique<Code>();
    regex->code_->code = code;
    return std::shared_ptr<const Regex>(std::move(regex));
}

Regex::Regex(std::string pattern) : pattern_(std::move(pattern)) {}

Regex::~Regex() = default;

template <typename OnMatch>
void Regex::Scan(std::string_view subject, bool firstOnly, Budget& budget, OnMatch onMatch) const {
    const MatchContext context(budget.limits());
    const MatchData match(code_->code);
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    std::size_t start = 0;
    // Equality is allowed so that an empty match at the very end is still found, as `$` needs.
    while (start <= subject.size()) {
        budget.Tick();
        const int rc =
            pcre2_match(code_->code, bytes, subject.size(), start, 0, match.data, context.context);
        if (rc == PCRE2_ERROR_NOMATCH) {
            return;
        }
        // Reaching a limit is a failure, since ending quietly would pass off the matches so far as
        // the full list.
        if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
            rc == PCRE2_ERROR_HEAPLIMIT) {
            Fail(RuleFailure::kRegexLimit, "正则表达式超出匹配上限：" + Shortened(pattern_));
        }
        if (rc < 0) {
            return;  // nothing else can go wrong on valid input; treat it as no further match
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.data);
        const auto pairs = static_cast<std::size_t>(pcre2_get_ovector_count(match.data));
        // The offsets live in the match data, which the next pcre2_match overwrites, so a callback
        // must copy what it keeps.
        onMatch(ovector, pairs);
        if (firstOnly) {
            return;
        }
        // After an empty match the offset has to be moved on, or the same match would come back
        // forever. It moves by a whole character: `x*` on "中a" matches empty at 0, 3 and 4, never
        // inside 中.
        if (ovector[1] > ovector[0]) {
            start = ovector[1];
        } else if (ovector[1] < subject.size()) {
            start = ovector[1] + CharLength(subject, ovector[1]);
        } else {
            return;
        }
    }
}

std::vector<std::vector<std::string>> Regex::MatchAll(std::string_view subject,
                                                      Budget& budget) const {
    std::vector<std::vector<std::string>> matches;
    Scan(subject, false, budget, [&](const PCRE2_SIZE* ovector, std::size_t pairs) {
        std::vector<std::string> groups;
        groups.reserve(pairs);
        for (std::size_t i = 0; i < pairs; ++i) {
            const PCRE2_SIZE from = ovector[2 * i];
            const PCRE2_SIZE to = ovector[2 * i + 1];
            // A group that took no part stays as an empty string, so indexes still equal group
            // numbers. Both its offsets are PCRE2_UNSET, so the difference counted below is 0.
            groups.emplace_back(from == PCRE2_UNSET ? std::string_view()
                                                    : subject.substr(from, to - from));
            budget.AddOutput(to - from);
        }
        matches.push_back(std::move(groups));
    });
    return matches;
}

std::string Regex::Replace(std::string_view subject, std::string_view replacement, bool firstOnly,
                           Budget& budget) const {
    std::string out;
    // End of the last match: the subject before it is already dealt with. Replacing `b` by `-` in
    // "abc", the match at 1 to 2 adds "a" and "-", and the tail from 2 adds "c".
    std::size_t copied = 0;
    Scan(subject, firstOnly, budget, [&](const PCRE2_SIZE* ovector, std::size_t pairs) {
        const std::size_t before = out.size();
        if (!firstOnly) {
            out.append(subject.substr(copied, ovector[0] - copied));
        }
        Expand(subject, replacement, ovector, pairs, out);
        copied = ovector[1];
        budget.AddOutput(out.size() - before);
    });
    if (!firstOnly) {
        out.append(subject.substr(std::min(copied, subject.size())));
    }
    return out;
}

void Regex::Expand(std::string_view subject, std::string_view replacement,
                   const std::size_t* ovector, std::size_t pairs, std::string& out) const {
    // Adds nothing for a group that the pattern lacks or that took no part, so `$5` vanishes when
    // there are two groups.
    auto group = [&](std::size_t n) {
        if (n < pairs && ovector[2 * n] != PCRE2_UNSET) {
            out.append(subject.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]));
        }
    };
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        const char c = replacement[i];
        if (c == '\\' && i + 1 < replacement.size()) {
            out += replacement[++i];
        } else if (c == '$' && i + 1 < replacement.size() &&
                   std::isdigit(static_cast<unsigned char>(replacement[i + 1]))) {
            // As Java reads it: more digits belong to the number while it names a group.
            std::size_t n = static_cast<std::size_t>(replacement[++i] - '0');
            // With two groups, `$12` stops at 1, since 12 is not below pairs (3): group 1 is added
            // and the 2 stays plain text. With twelve groups it means group 12.
            while (i + 1 < replacement.size() &&
                   std::isdigit(static_cast<unsigned char>(replacement[i + 1])) &&
                   n * 10 + static_cast<std::size_t>(replacement[i + 1] - '0') < pairs) {
                n = n * 10 + static_cast<std::size_t>(replacement[++i] - '0');
            }
            group(n);
        } else if (c == '$' && i + 1 < replacement.size() && replacement[i + 1] == '{') {
            const std::size_t close = replacement.find('}', i + 2);
            // Without a closing brace only the `$` is copied; the loop then reads what follows as
            // ordinary replacement text, where a later `$1` still counts.
            if (close == std::string_view::npos) {
                out += c;
                continue;
            }
            const std::string name(replacement.substr(i + 2, close - i - 2));
            const int number = pcre2_substring_number_from_name(
                code_->code, reinterpret_cast<PCRE2_SPTR>(name.c_str()));
            if (number > 0) {
                group(static_cast<std::size_t>(number));
            }
            i = close;
        } else {
            out += c;
        }
    }
}

}  // namespace vazoz::rules

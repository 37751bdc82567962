#include "text/pattern_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <algorithm>
#include <string>

#include "text/char_units.h"
#include "text/quote_marker.h"
#include "text/unique_handle.h"

namespace vazoz {
namespace {

using CodePtr = UniqueHandle<pcre2_code*, FreeWith<pcre2_code_free>>;
using CompileContextPtr =
    UniqueHandle<pcre2_compile_context*, FreeWith<pcre2_compile_context_free>>;
using MatchDataPtr = UniqueHandle<pcre2_match_data*, FreeWith<pcre2_match_data_free>>;
using MatchContextPtr = UniqueHandle<pcre2_match_context*, FreeWith<pcre2_match_context_free>>;
using JitStackPtr = UniqueHandle<pcre2_jit_stack*, FreeWith<pcre2_jit_stack_free>>;

// The machine stack of the JIT is small by default; patterns with repeated groups run out of
// it on whole pages. A larger one is set up only when a match asks for it.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 16 * 1024 * 1024;

constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

// Byte offsets are kept in 32 bits.
constexpr std::size_t kMaxSubjectBytes = 0xFFFFFFFFu;
// Scratch kept between runs: enough for pages up to a megabyte (8 bytes per unit, 8 MB).
constexpr std::size_t kKeptScratchUnits = 1024 * 1024;

CodePtr Compile(const std::u32string& pattern, const PatternSettings& settings) {
    CompileContextPtr context(pcre2_compile_context_create(nullptr));
    if (!context) {
        return CodePtr();
    }
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    // Never UTF and never Unicode properties: the units are GBK characters, not code points,
    // and case folding must stay with ASCII letters.
    uint32_t options = PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
    if (!settings.caseSensitive) {
        options |= PCRE2_CASELESS;
    }
    if (settings.multiline) {
        options |= PCRE2_MULTILINE;
    }
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    CodePtr code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                               options, &error, &errorOffset, context.get()));
    if (code) {
        // Without JIT support the interpreter runs the same pattern; nothing else changes.
        pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    }
    return code;
}

bool HasJitCode(const pcre2_code* code) {
    std::size_t size = 0;
    return pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &size) == 0 && size > 0;
}

// Runs one compiled pattern over one subject, moving from the JIT with its default stack to a
// larger JIT stack and then to the interpreter when a match runs out of stack.
class Scanner {
  public:
    Scanner(const pcre2_code* code, const detail::CharUnits& subject)
        : code_(code),
          subject_(reinterpret_cast<PCRE2_SPTR>(subject.units.data())),
          length_(subject.size),
          data_(pcre2_match_data_create_from_pattern(code, nullptr)),
          interpreterOnly_(!HasJitCode(code)) {}

    bool ready() const { return static_cast<bool>(data_); }
    const PCRE2_SIZE* ovector() const { return pcre2_get_ovector_pointer(data_.get()); }

    int Match(PCRE2_SIZE start) {
        if (!interpreterOnly_) {
            int rc = JitMatch(start);
            if (rc != PCRE2_ERROR_JIT_STACKLIMIT) {
                return rc;
            }
            if (!context_ && GrowJitStack()) {
                rc = JitMatch(start);
                if (rc != PCRE2_ERROR_JIT_STACKLIMIT) {
                    return rc;
                }
            }
            interpreterOnly_ = true;
        }
        return pcre2_match(code_, subject_, length_, start, PCRE2_NO_JIT, data_.get(), nullptr);
    }

  private:
    // The JIT's own entry: a page gives thousands of matches, each a call.
    int JitMatch(PCRE2_SIZE start) {
        return pcre2_jit_match(code_, subject_, length_, start, 0, data_.get(), context_.get());
    }

    bool GrowJitStack() {
        stack_.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
        context_.reset(pcre2_match_context_create(nullptr));
        if (!stack_ || !context_) {
            return false;
        }
        pcre2_jit_stack_assign(context_.get(), nullptr, stack_.get());
        return true;
    }

    const pcre2_code* code_;
    PCRE2_SPTR subject_;
    PCRE2_SIZE length_;
    MatchDataPtr data_;
    JitStackPtr stack_;
    MatchContextPtr context_;
    bool interpreterOnly_;
};

}  // namespace

struct PatternMatcher::Compiled {
    CodePtr code;
};

PatternMatcher::PatternMatcher() = default;
PatternMatcher::~PatternMatcher() = default;
PatternMatcher::PatternMatcher(PatternMatcher&&) noexcept = default;
PatternMatcher& PatternMatcher::operator=(PatternMatcher&&) noexcept = default;

void PatternMatcher::Clear() {
    compiled_.reset();
    pattern_.clear();
    subject_.clear();
    borrowedSubject_ = {};
    borrowed_ = false;
    groups_ = 0;
    matchCount_ = 0;
    spans_.clear();
}

bool PatternMatcher::Run(std::string_view pattern, std::string_view subject,
                         const PatternSettings& settings, SubjectUse use) {
    return Run(std::span<const std::string_view>(&pattern, 1), subject, settings, use);
}

bool PatternMatcher::Run(std::span<const std::string_view> patternParts, std::string_view subject,
                         const PatternSettings& settings, SubjectUse use) {
    Clear();
    Text pattern;
    std::u32string patternUnits;
    for (std::string_view part : patternParts) {
        const Text text =
            settings.quoteMarkers ? Replace(part, detail::kQuoteMarker, "\"") : Text(part);
        pattern += text;
        detail::AppendCharUnits(text, patternUnits);
    }
    CodePtr code = Compile(patternUnits, settings);
    if (!code) {
        return false;
    }
    uint32_t captures = 0;
    pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captures);

    if (subject.size() >= kMaxSubjectBytes) {
        return false;
    }
    // The units of the subject are needed only during the scan: their buffers are kept per
    // thread for the next page, unless an outsized subject made them large.
    thread_local detail::CharUnits units;
    struct ReleaseLargeScratch {
        detail::CharUnits& scratch;
        ~ReleaseLargeScratch() {
            if (scratch.units.size() > kKeptScratchUnits) {
                scratch = detail::CharUnits();
            }
        }
    } release{units};
    detail::MapCharUnits(subject, units);
    Scanner scanner(code.get(), units);
    if (!scanner.ready()) {
        return false;
    }
    const std::size_t slots = (static_cast<std::size_t>(captures) + 1) * 2;
    std::vector<std::size_t> spans;
    int count = 0;
    PCRE2_SIZE start = 0;
    while (start <= units.size) {
        const int rc = scanner.Match(start);
        if (rc == PCRE2_ERROR_NOMATCH) {
            break;
        }
        if (rc < 0) {
            return false;  // the engine gave up (a limit): no partial list of matches
        }
        const PCRE2_SIZE* ov = scanner.ovector();
        for (std::size_t slot = 0; slot < slots; ++slot) {
            spans.push_back(ov[slot] == PCRE2_UNSET ? kUnset : units.byteOffsets[ov[slot]]);
        }
        ++count;
        if (!settings.global) {
            break;
        }
        // After an empty match the next search starts one character further on, so the scan
        // always moves forward and matches never overlap.
        start = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
    }

    compiled_ = std::make_unique<Compiled>(Compiled{std::move(code)});
    pattern_ = std::move(pattern);
    borrowed_ = use == SubjectUse::kBorrow;
    if (borrowed_) {
        borrowedSubject_ = subject;
    } else {
        subject_ = Text(subject);
    }
    groups_ = static_cast<int>(captures);
    matchCount_ = count;
    spans_ = std::move(spans);
    return true;
}

int PatternMatcher::GroupCount() const {
    return matchCount_ > 0 ? groups_ : 0;
}

std::string_view PatternMatcher::GroupView(int match, int group) const {
    if (match < 1 || match > matchCount_ || group < 0 || group > groups_) {
        return {};
    }
    const std::size_t at =
        ((static_cast<std::size_t>(match) - 1) * (groups_ + 1) + static_cast<std::size_t>(group)) *
        2;
    const std::size_t begin = spans_[at];
    const std::size_t end = spans_[at + 1];
    if (begin == kUnset || end <= begin) {
        return {};
    }
    return Subject().substr(begin, end - begin);
}

}  // namespace vazoz

// Hostile pages and rules meet a limit and fail with its reason, within about a second.
#include <gtest/gtest.h>

#include "tests/sites/rules/rule_cases.h"
#include "tests/support/time_bound.h"

namespace vazoz::rules {
namespace {

using namespace vazoz::rules::test;
using vazoz::test::kSlowness;
using vazoz::test::SecondsOf;

std::string Repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST(HostilePages, AreRefusedAtTheirLimit) {
    const struct {
        const char* name;
        std::string text;
        RuleFailure failure;
    } cases[] = {
        {"nesting past 256", Repeated("<div>", 300) + "x", RuleFailure::kTooLarge},
        {"more elements than nodes allowed", Repeated("<b>", 2'000'001), RuleFailure::kTooLarge},
        {"JSON nesting", Repeated("[", 100'000), RuleFailure::kTooLarge},
        {"JSON values", "[" + Repeated("0,", 2'000'001) + "0]", RuleFailure::kTooLarge},
        {"bytes", std::string(33u << 20, 'x'), RuleFailure::kTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Expected<Page, RuleError> page = Unexpected(RuleError{});
        const double seconds = SecondsOf([&] { page = Page::Parse(c.text); });
        ASSERT_FALSE(page.has_value());
        EXPECT_EQ(page.error().failure, c.failure);
        EXPECT_FALSE(page.error().reason.empty());
        // The budget is one second of wall-clock time; a loaded machine (every test program runs
        // at once) may take the evaluation past it by a scheduling slice or two, never by a
        // super-linear amount.
        EXPECT_LT(seconds, 3.0 * kSlowness);
    }
}

TEST(HostilePages, AMillionNodesStillRead) {
    const std::string text = "<html><body>" + Repeated("<br>", 1'000'000) + "<p>end</p>";
    const double seconds = SecondsOf([&] {
        const Page page = MustParse(text);
        EXPECT_EQ(Strings("tag.p@text", page.Root()), "end");
    });
    EXPECT_LT(seconds, 2.0 * kSlowness);
}

TEST(HostileRules, FailAtTheirLimit) {
    const Page small = MustParse("<p>" + std::string(30, 'a') + "b</p><p>x</p>");
    const Page wide = MustParse("<html><body>" + Repeated("<i>x</i>", 200'000));
    const Page long_ = MustParse("<p>" + std::string(1u << 20, 'x') + "</p>");
    const struct {
        const char* name;
        const Page& page;
        std::string rule;
        RuleFailure failure;
        std::size_t maxResultBytes = Limits{}.maxResultBytes;
    } cases[] = {
        {"catastrophic regex", small, "tag.p.0@text##(a+)+$##", RuleFailure::kRegexLimit},
        {"catastrophic list regex", small, ":(a|aa)+$", RuleFailure::kRegexLimit},
        {"XPath of quadratic cost", wide, "//*[count(//*) > 0]", RuleFailure::kTimeLimit},
        {"steps over every element", wide,
         Repeated("tag.i@", 2) + "text&&" + Repeated("tag.*@tag.*@", 3) + "text",
         RuleFailure::kTimeLimit},
        {"nested templates", small, Repeated("{{@@", 40) + "text" + Repeated("}}", 40),
         RuleFailure::kSyntax},
        {"rule too long", small, std::string(300u << 10, 'a'), RuleFailure::kTooLarge},
        {"output too large", long_, Repeated("tag.p@all&&", 100) + "all", RuleFailure::kTooLarge,
         4u << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RuleEnv env;
        env.limits.maxResultBytes = c.maxResultBytes;
        std::string got;
        const double seconds = SecondsOf([&] { got = Strings(c.rule, c.page.Root(), env); });
        EXPECT_EQ(got, Described(RuleError{c.failure, {}}));
        // The budget is one second of wall-clock time; a loaded machine (every test program runs
        // at once) may take the evaluation past it by a scheduling slice or two, never by a
        // super-linear amount.
        EXPECT_LT(seconds, 3.0 * kSlowness);
    }
}

// Repeated groups over a whole chapter are honest work, not a limit to reach.
TEST(LongText, RepeatedGroupsFinish) {
    const std::string chapter =
        Repeated("<p>天地玄黄宇宙洪荒日月盈昃辰宿列张</p>\n", 3000) + "本章完";
    const struct {
        const char* rule;
        std::size_t size;  // of the text left
    } cases[] = {
        {"##(.|\\n)*?本章完", 0},
        {"##(?:<p>.*?</p>\\s*)+", std::string_view("本章完").size()},
        {"##(?:[^<]|<(?!/p))+##", 3000},  // the "<" of each "</p>"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        auto text = ReplaceInText(*Rule::Parse(c.rule), chapter, {});
        ASSERT_TRUE(text.has_value()) << text.error().reason;
        EXPECT_EQ(text->size(), c.size);
    }
}

TEST(HostileRules, TheTimeBudgetIsTheCallers) {
    const Page wide = MustParse("<html><body>" + Repeated("<i>x</i>", 100'000));
    RuleEnv env;
    env.limits.timeBudget = std::chrono::milliseconds(1);
    EXPECT_EQ(Strings("tag.i@text", wide.Root(), env), "error: time limit");
    env.limits.timeBudget = std::chrono::milliseconds(5000);
    EXPECT_EQ(Strings("tag.i.-1@text", wide.Root(), env), "x");
}

}  // namespace
}  // namespace vazoz::rules

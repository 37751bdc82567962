/*
 * Classifies rule text by searching it for marks, without parsing or running it. ScriptReason
 * tries the webView check first and then the JavaScript ones, and HoldsScript only asks whether
 * that gave a reason. TemplateIsScript judges the inside of one `{{…}}` by exclusion, and a loop
 * applies it to one closed pair after another until it finds a script.
 */
#include "sites/rules/engine/rule_script.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vazoz::rules {
namespace {

constexpr std::string_view kJavaScript = "JavaScript";
// Serves both as the key searched for and as the reason returned, so changing the text changes
// what is detected.
constexpr std::string_view kWebView = "webView";

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

// The marks sought are ASCII: only ASCII letters have another case (and no locale's call per
// byte, which costs most of the time of checking a large collection of sources).
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

bool ContainsNoCase(std::string_view text, std::string_view sought) {
    // Also keeps front() below from being called on an empty view.
    if (sought.empty()) {
        return true;
    }
    const char first = AsciiLower(sought.front());
    // Adding on the left avoids an unsigned wrap-around when the text is shorter than what is
    // sought.
    for (std::size_t at = 0; at + sought.size() <= text.size(); ++at) {
        if (AsciiLower(text[at]) == first && StartsWithNoCase(text.substr(at), sought)) {
            return true;
        }
    }
    return false;
}

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// `webView: true` in any of the spellings real files use (quoted or not, with curly quotes).
bool AsksForWebView(std::string_view rule) {
    for (std::size_t at = rule.find(kWebView); at != std::string_view::npos;
         at = rule.find(kWebView, at + 1)) {
        std::string_view rest = rule.substr(at + kWebView.size());
        // Drops blanks, straight quotes, backslashes and the given curly quote in any order and
        // number, so that `\"webView\": \"true\"` reads like `webView:true`.
        const auto skip = [&rest](std::string_view what) {
            while (!rest.empty()) {
                if (std::isspace(static_cast<unsigned char>(rest.front())) != 0 ||
                    rest.front() == '"' || rest.front() == '\'' || rest.front() == '\\') {
                    rest.remove_prefix(1);
                } else if (rest.starts_with(what)) {
                    rest.remove_prefix(what.size());
                } else {
                    return;
                }
            }
        };
        skip("\xE2\x80\x9D");  // ” after the key
        // No colon means a mere mention or a longer name such as `webViewX`; the search goes on
        // with the next occurrence.
        if (!rest.starts_with(':')) {
            continue;
        }
        rest.remove_prefix(1);
        skip("\xE2\x80\x9C");  // “ before the value
        if (StartsWithNoCase(rest, "true")) {
            return true;
        }
    }
    return false;
}

// `java.name(` with `java` not the tail of a longer name or of a host such as `www.java.com`.
bool CallsJava(std::string_view rule) {
    constexpr std::string_view kJava = "java.";
    for (std::size_t at = rule.find(kJava); at != std::string_view::npos;
         at = rule.find(kJava, at + 1)) {
        if (at > 0 && (IsIdentifierChar(rule[at - 1]) || rule[at - 1] == '.')) {
            continue;
        }
        std::size_t end = at + kJava.size();
        const std::size_t nameStart = end;
        while (end < rule.size() && IsIdentifierChar(rule[end])) {
            ++end;
        }
        // Blanks may stand between the name and its parenthesis, as in `java.get (`.
        while (end < rule.size() && std::isspace(static_cast<unsigned char>(rule[end])) != 0) {
            ++end;
        }
        if (end > nameStart && end < rule.size() && rule[end] == '(') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool TemplateIsScript(std::string_view inner) {
    // Whatever matches none of the tests below counts as a script: `page` is not one, but `page+1`
    // and an empty template are. Trimming first lets `{{ $.name }}` be known by its mark.
    inner = Trimmed(inner);
    if (inner == "key" || inner == "page") {
        return false;
    }
    static constexpr std::array<std::string_view, 7> kRuleMarks = {
        "@@", "$.", "$[", "@css:", "@json:", "@xpath:", "//"};
    return std::none_of(kRuleMarks.begin(), kRuleMarks.end(),
                        [inner](std::string_view mark) { return StartsWithNoCase(inner, mark); });
}

namespace {

bool AnyTemplateHoldsScript(std::string_view rule) {
    for (std::size_t open = rule.find("{{"); open != std::string_view::npos;) {
        const std::size_t close = rule.find("}}", open + 2);
        if (close == std::string_view::npos) {
            return false;  // an unclosed `{{` is plain text
        }
        if (TemplateIsScript(rule.substr(open + 2, close - open - 2))) {
            return true;
        }
        // Goes on behind the closed pair: in `{{key}}-{{page-1}}` the first is passed over and the
        // second makes the answer true.
        open = rule.find("{{", close + 2);
    }
    return false;
}

}  // namespace

std::string_view ScriptReason(std::string_view rule) {
    // Comes first, so a rule that has both a webView and JavaScript reports the webView.
    if (AsksForWebView(rule)) {
        return kWebView;
    }
    if (ContainsNoCase(rule, "<js>") || ContainsNoCase(rule, "@js:") || CallsJava(rule) ||
        AnyTemplateHoldsScript(rule)) {
        return kJavaScript;
    }
    return {};
}

bool HoldsScript(std::string_view rule) {
    return !ScriptReason(rule).empty();
}

}  // namespace vazoz::rules

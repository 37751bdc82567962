#include "sites/rules/source_script_stand_in.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <string>

namespace vazoz::rules {
namespace {

bool ContainsCaseless(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// "java.name(" where "java" starts a word: a call into the reader's script bridge.
bool HoldsJavaCall(std::string_view text) {
    for (size_t at = text.find("java."); at != std::string_view::npos;
         at = text.find("java.", at + 1)) {
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                       text[at - 1] == '.' || text[at - 1] == '/' || text[at - 1] == '_')) {
            continue;
        }
        size_t end = at + 5;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
            ++end;
        }
        if (end > at + 5 && end < text.size() && text[end] == '(') {
            return true;
        }
    }
    return false;
}

// A "{{...}}" whose inside is neither a rule nor the key or page arithmetic.
bool HoldsScriptTemplate(std::string_view text) {
    static constexpr std::array<std::string_view, 7> kRules = {"$.",    "$[",     "@@",     "//",
                                                               "@css:", "@json:", "@xpath:"};
    for (size_t open = text.find("{{"); open != std::string_view::npos;
         open = text.find("{{", open + 2)) {
        const size_t close = text.find("}}", open + 2);
        if (close == std::string_view::npos) {
            return false;
        }
        std::string_view inside = text.substr(open + 2, close - open - 2);
        const size_t first = inside.find_first_not_of(" \t\r\n");
        inside = first == std::string_view::npos ? std::string_view() : inside.substr(first);
        const bool rule = std::any_of(kRules.begin(), kRules.end(), [&](std::string_view r) {
            return inside.size() >= r.size() &&
                   std::equal(r.begin(), r.end(), inside.begin(), [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) ==
                              std::tolower(static_cast<unsigned char>(b));
                   });
        });
        const bool arithmetic = std::all_of(inside.begin(), inside.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) ||
                   std::string_view(" \t\r\n+-*/()").find(c) != std::string_view::npos;
        });
        std::string compact;
        std::copy_if(inside.begin(), inside.end(), std::back_inserter(compact),
                     [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
        const bool own =
            compact == "key" || compact == "page" ||
            (compact.find("page") != std::string::npos &&
             std::all_of(compact.begin(), compact.end(), [](char c) {
                 return std::string_view("page0123456789+-*/()").find(c) != std::string_view::npos;
             }));
        if (!rule && !arithmetic && !own) {
            return true;
        }
        open = close;
    }
    return false;
}

}  // namespace

bool HoldsScript(std::string_view rule) {
    return !ScriptReason(rule).empty();
}

std::string_view ScriptReason(std::string_view rule) {
    if (ContainsCaseless(rule, "<js>") || ContainsCaseless(rule, "@js:")) {
        return "JavaScript";
    }
    if (HoldsJavaCall(rule)) {
        return "java 调用";
    }
    if (HoldsScriptTemplate(rule)) {
        return "模板里的脚本";
    }
    return {};
}

}  // namespace vazoz::rules

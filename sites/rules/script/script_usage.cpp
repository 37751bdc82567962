#include "sites/rules/script/script_usage.h"

#include <array>
#include <cctype>

#include "sites/rules/engine/rule_script.h"
#include "sites/rules/script/script_helpers.h"

namespace vazoz::rules {
namespace {

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

// The objects a script is given; a call of a method none of them has is not provided.
constexpr std::array<std::string_view, 6> kObjects = {"java",  "source", "cookie",
                                                      "cache", "book",   "chapter"};

// Java's packages, reached through the reader's Java bridge (`java.lang.String`), which
// SpiderMonkey does not have.
constexpr std::array<std::string_view, 10> kJavaPackages = {
    "lang", "util", "io", "net", "text", "security", "math", "nio", "time", "awt"};

// Names that only the reader's Java bridge and its libraries have.
constexpr std::array<std::string_view, 9> kJavaNames = {
    "Packages", "JavaImporter", "importClass", "importPackage", "org.jsoup",
    "javax.",   "android.",     "cn.hutool",   "okhttp3"};

bool Contains(const auto& list, std::string_view name) {
    for (std::string_view entry : list) {
        if (entry == name) {
            return true;
        }
    }
    return false;
}

// What the name at `at` (an object of kObjects, then ".") reaches, when it is not provided.
std::optional<std::string> MemberBlocker(std::string_view text, std::size_t at,
                                         std::string_view object) {
    std::size_t end = at + object.size() + 1;
    const std::size_t nameStart = end;
    while (end < text.size() && IsNameChar(text[end])) {
        ++end;
    }
    const std::string_view name = text.substr(nameStart, end - nameStart);
    if (name.empty()) {
        return std::nullopt;
    }
    std::size_t next = end;
    while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])) != 0) {
        ++next;
    }
    const std::string full = std::string(object) + "." + std::string(name);
    if (next < text.size() && text[next] == '(') {
        return ProvidesHelper(object, name) ? std::nullopt : std::optional<std::string>(full);
    }
    if (object == "java" && next < text.size() && text[next] == '.' &&
        Contains(kJavaPackages, name)) {
        return full;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ScriptBlocker(std::string_view text) {
    if (ScriptReason(text) == "webView") {
        return std::string("webView");
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!IsNameChar(text[at]) ||
            (at > 0 && (IsNameChar(text[at - 1]) || text[at - 1] == '.'))) {
            continue;
        }
        const std::string_view rest = text.substr(at);
        for (std::string_view name : kJavaNames) {
            if (rest.starts_with(name) && (name.back() == '.' || rest.size() == name.size() ||
                                           !IsNameChar(rest[name.size()]))) {
                return std::string(name.back() == '.' ? name.substr(0, name.size() - 1) : name);
            }
        }
        for (std::string_view object : kObjects) {
            if (rest.starts_with(object) && rest.size() > object.size() &&
                rest[object.size()] == '.') {
                if (std::optional<std::string> blocker = MemberBlocker(text, at, object)) {
                    return blocker;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace vazoz::rules

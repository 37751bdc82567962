/*
 * Builds XPath text by joining strings and parses none of it. HasClassTest is HasWordTest on
 * `class`, and that one passes its padded word through XPathLiteral, so a quote in the word cannot
 * end the literal early. The attribute name is pasted in as it stands.
 */
#include "sites/rules/engine/xpath_text.h"

namespace vazoz::rules {

std::string XPathLiteral(std::string_view text) {
    if (text.find('\'') == std::string_view::npos) {
        return "'" + std::string(text) + "'";
    }
    if (text.find('"') == std::string_view::npos) {
        return "\"" + std::string(text) + "\"";
    }
    // XPath 1.0 has no escape for a quote inside a literal, so the text is cut at each single
    // quote: a'b"c becomes concat('a',"'",'b"c').
    std::string out = "concat(";
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t quote = text.find('\'', from);
        const std::size_t end = quote == std::string_view::npos ? text.size() : quote;
        if (end > from) {
            out += "'" + std::string(text.substr(from, end - from)) + "',";
        }
        if (quote == std::string_view::npos) {
            break;
        }
        out += "\"'\",";
        from = quote + 1;
    }
    // Each piece ends with a comma, and the last one is turned into the closing parenthesis.
    out.back() = ')';
    return out;
}

std::string HasWordTest(std::string_view attribute, std::string_view word) {
    // The blanks on both sides make it a whole-word match: `art` is not found in `cart`.
    return "contains(concat(' ',normalize-space(@" + std::string(attribute) + "),' ')," +
           XPathLiteral(" " + std::string(word) + " ") + ")";
}

std::string HasClassTest(std::string_view name) {
    return HasWordTest("class", name);
}

bool IsPlainXPathName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(name.front()) && name.front() != '_') {
        return false;
    }
    for (char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

std::string AsciiLower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

}  // namespace vazoz::rules

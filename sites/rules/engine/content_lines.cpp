#include "sites/rules/engine/content_lines.h"

#include <cstring>

#include "sites/rules/engine/node_text.h"
#include "sites/rules/engine/tree_walk.h"

namespace vazoz::rules {
namespace {

constexpr std::string_view kIndent = "\xE3\x80\x80\xE3\x80\x80";  // two U+3000

void EndLine(std::string& out) {
    if (!out.empty() && out.back() != '\n') {
        out += '\n';
    }
}

// Appends `text` with each U+00A0 as an ASCII space.
void AppendText(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const std::size_t lead = text.find('\xC2');
        if (lead == std::string_view::npos) {
            out.append(text);
            return;
        }
        out.append(text.substr(0, lead));
        if (lead + 1 < text.size() && text[lead + 1] == '\xA0') {
            out += ' ';
            text.remove_prefix(lead + 2);
        } else {
            out += '\xC2';
            text.remove_prefix(lead + 1);
        }
    }
}

bool IsBr(const xmlNode* node) {
    return node->type == XML_ELEMENT_NODE && node->name != nullptr &&
           std::strcmp(reinterpret_cast<const char*>(node->name), "br") == 0;
}

// The length of a blank (ASCII, U+3000 or U+00A0) at the start of `text`, or 0.
std::size_t LeadingBlank(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const char c = text.front();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        return 1;
    }
    if (text.starts_with("\xE3\x80\x80")) {
        return 3;
    }
    return text.starts_with("\xC2\xA0") ? 2 : 0;
}

std::size_t TrailingBlank(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const char c = text.back();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        return 1;
    }
    if (text.ends_with("\xE3\x80\x80")) {
        return 3;
    }
    return text.ends_with("\xC2\xA0") ? 2 : 0;
}

}  // namespace

std::string HtmlLines(xmlNode* node) {
    std::string out;
    WalkTree(
        node,
        [&](xmlNode* at) {
            switch (at->type) {
                case XML_TEXT_NODE:
                    if (at->content != nullptr) {
                        AppendText(out, reinterpret_cast<const char*>(at->content));
                    }
                    return false;
                case XML_ELEMENT_NODE:
                    if (IsBr(at)) {
                        out += '\n';
                        return false;
                    }
                    if (IsHiddenElement(at)) {
                        return false;
                    }
                    if (IsBlockElement(at)) {
                        EndLine(out);
                    }
                    return true;
                case XML_DOCUMENT_NODE:
                case XML_HTML_DOCUMENT_NODE:
                    return true;
                default:
                    return false;
            }
        },
        [&](xmlNode* at) {
            if (IsBlockElement(at)) {
                EndLine(out);
            }
        });
    const std::size_t first = out.find_first_not_of('\n');
    if (first == std::string::npos) {
        return {};
    }
    return out.substr(first, out.find_last_not_of('\n') - first + 1);
}

std::string Paragraphs(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    while (!text.empty()) {
        const char* feed = static_cast<const char*>(std::memchr(text.data(), '\n', text.size()));
        std::size_t end =
            feed == nullptr ? text.size() : static_cast<std::size_t>(feed - text.data());
        // A lone CR ends a line too.
        if (const void* cr = std::memchr(text.data(), '\r', end)) {
            end = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
        }
        std::string_view line = text.substr(0, end);
        if (end == text.size()) {
            text = {};
        } else {
            const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
            text.remove_prefix(end + (crlf ? 2 : 1));
        }
        while (std::size_t blank = LeadingBlank(line)) {
            line.remove_prefix(blank);
        }
        while (std::size_t blank = TrailingBlank(line)) {
            line.remove_suffix(blank);
        }
        if (!line.empty()) {
            out.append(kIndent).append(line).append("\r\n");
        }
    }
    return out;
}

}  // namespace vazoz::rules

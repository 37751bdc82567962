/*
 * Reads hand-written header objects into a list and combines such lists. ParseHeaders fails only
 * when the text as a whole is no object; a single bad member is skipped and the rest are kept.
 * Names keep their spelling, and MergeHeaders and HasHeader compare them without regard to case.
 */
#include "sites/rules/model/source_header.h"

#include <algorithm>
#include <cctype>

#include "sites/rules/model/source_json.h"
#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

// Takes an unsigned char because isalnum is undefined for negative values, which a plain char
// above 0x7F can have.
bool IsTokenChar(unsigned char c) {
    static constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
    return std::isalnum(c) || kMarks.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string HeaderFaultText(HeaderFault fault) {
    switch (fault) {
        case HeaderFault::kNotObject:
            return "不是 JSON 对象，不发送";
    }
    return {};
}

Expected<std::vector<HttpHeader>, HeaderFault> ParseHeaders(std::string_view text) {
    if (IsBlank(text)) {
        return std::vector<HttpHeader>();
    }
    std::optional<Json> json = ParseLooseJson(text);
    if (!json || !json->is_object()) {
        return Unexpected(HeaderFault::kNotObject);
    }
    std::vector<HttpHeader> headers;
    for (const auto& [name, value] : json->items()) {
        std::string valueText;
        if (value.is_string()) {
            valueText = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            valueText = CompactJson(value);
        } else {
            continue;
        }
        const bool goodName = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return IsTokenChar(static_cast<unsigned char>(c));
        });
        const bool goodValue =
            valueText.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
        if (goodName && goodValue) {
            // Trimming comes after the check, so a value that ends in a line break is dropped, not
            // repaired.
            headers.push_back({name, std::string(Trimmed(valueText))});
        }
    }
    return headers;
}

std::vector<HttpHeader> MergeHeaders(std::vector<HttpHeader> base,
                                     const std::vector<HttpHeader>& over) {
    // With A:1, B:2, a:3 as base and a:9 in `over`, the result is a:9, B:2. If `over` repeats a
    // name, its last one wins.
    for (const HttpHeader& header : over) {
        auto same = [&](const HttpHeader& h) { return SameCaseless(h.name, header.name); };
        const auto first = std::find_if(base.begin(), base.end(), same);
        if (first == base.end()) {
            base.push_back(header);
            continue;
        }
        *first = header;
        base.erase(std::remove_if(first + 1, base.end(), same), base.end());
    }
    return base;
}

bool HasHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const HttpHeader& h) { return SameCaseless(h.name, name); });
}

}  // namespace vazoz::rules

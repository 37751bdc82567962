/*
 * Turns the text of a source file into entries and back. Reading parses the whole text first, so a
 * fault in the JSON fails the document, while an element that is no source only becomes an entry
 * with a problem. Writing takes sources through SourceToJson and the others from their kept text.
 */
#include "sites/rules/model/source_document.h"

#include <algorithm>

#include "sites/rules/model/source_json.h"
#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

// Line and column (in UTF-8 characters) of the 1-based byte position `byte`.
DocumentFault SyntaxAt(std::string_view text, size_t byte) {
    const size_t at = std::min(byte == 0 ? 0 : byte - 1, text.size());
    const std::string_view before = text.substr(0, at);
    const size_t lineStart =
        before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const std::string_view line = before.substr(lineStart);
    const size_t characters =
        static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char c) {
            // UTF-8 continuation bytes (10xxxxxx) are not counted, so a three-byte character such
            // as 书 is one column.
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    return DocumentFault{DocumentFault::kSyntax,
                         static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1,
                         characters + 1};
}

// Sets either `source` or `problem`; `kept` is filled only for a failed element under kKept.
SourceEntry EntryOf(const Json& element, DocumentTexts texts) {
    SourceEntry entry;
    Expected<RuleSource, EntryFault> source =
        texts == DocumentTexts::kKept ? SourceFromJson(element) : SourceFieldsFromJson(element);
    if (source) {
        entry.source = std::move(source).value();
    } else {
        if (texts == DocumentTexts::kKept) {
            entry.kept = CompactJson(element);
        }
        entry.problem = source.error();
    }
    return entry;
}

Json ElementOf(const SourceEntry& entry) {
    if (entry.source) {
        return SourceToJson(*entry.source);
    }
    // Needs a document read with kKept: under kDropped `kept` is empty, does not parse, and the
    // element comes out as null.
    Expected<Json, JsonFault> kept = ParseJson(entry.kept);
    return kept ? std::move(kept).value() : Json();
}

}  // namespace

std::string DocumentFaultText(const DocumentFault& fault) {
    switch (fault.kind) {
        case DocumentFault::kEmpty:
            return "文件是空的";
        case DocumentFault::kSyntax:
            return "第 " + std::to_string(fault.line) + " 行第 " + std::to_string(fault.column) +
                   " 列不是合法的 JSON";
        case DocumentFault::kTooDeep:
            return "JSON 嵌套超过 " + std::to_string(kMaxJsonDepth) + " 层";
        case DocumentFault::kNumber:
            return "数字超出范围";
        case DocumentFault::kNotSources:
            return "不是书源对象或书源数组";
    }
    return {};
}

Expected<SourceDocument, DocumentFault> ReadSourceDocument(std::string_view text,
                                                           DocumentTexts texts) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    const std::string_view body = text.starts_with(kBom) ? text.substr(kBom.size()) : text;
    if (IsBlank(body)) {
        return Unexpected(DocumentFault{DocumentFault::kEmpty});
    }
    // Parses `text` and not `body`, because SyntaxAt applies the reported byte position to `text`;
    // the parser itself skips a byte order mark.
    Expected<Json, JsonFault> parsed = ParseJson(text);
    if (!parsed) {
        switch (parsed.error().kind) {
            case JsonFault::kTooDeep:
                return Unexpected(DocumentFault{DocumentFault::kTooDeep});
            case JsonFault::kNumber:
                return Unexpected(DocumentFault{DocumentFault::kNumber});
            case JsonFault::kSyntax:
                break;
        }
        return Unexpected(SyntaxAt(text, parsed.error().byte));
    }
    const Json& json = *parsed;
    SourceDocument document;
    if (json.is_object()) {
        document.entries.push_back(EntryOf(json, texts));
    } else if (json.is_array()) {
        // Remembered so that an array of one source is written back as an array and not as a bare
        // object.
        document.array = true;
        for (const Json& element : json) {
            document.entries.push_back(EntryOf(element, texts));
        }
    } else {
        return Unexpected(DocumentFault{DocumentFault::kNotSources});
    }
    return document;
}

std::string WriteSourceDocument(const SourceDocument& document) {
    Json json;
    // A bare object can hold just one entry, so a document with none or several is written as an
    // array even when `array` is false.
    if (document.array || document.entries.size() != 1) {
        json = Json::array();
        for (const SourceEntry& entry : document.entries) {
            json.push_back(ElementOf(entry));
        }
    } else {
        json = ElementOf(document.entries.front());
    }
    return PrettyJson(json) + "\n";
}

}  // namespace vazoz::rules

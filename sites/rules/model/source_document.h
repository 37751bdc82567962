// The text of a source file: one source object, or an array of them (files in the wild hold
// either). Elements that are not sources are kept as they were, so that writing the document
// back loses nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sites/rules/model/source_model.h"
#include "sites/rules/model/source_object.h"
#include "text/expected.h"

namespace vazoz::rules {

struct SourceEntry {
    std::optional<RuleSource> source;
    std::string kept;      // when not a source: the element as read, on one line
    EntryFault problem{};  // when not a source: why
};

struct SourceDocument {
    bool array = false;  // an array of sources, else one source object
    std::vector<SourceEntry> entries;
};

struct DocumentFault {
    enum Kind {
        kEmpty,       // nothing but blanks
        kSyntax,      // not JSON: at line and column
        kTooDeep,     // nested deeper than kMaxJsonDepth
        kNumber,      // a number out of range
        kNotSources,  // JSON, but neither an object nor an array
    } kind = kSyntax;
    size_t line = 0;    // 1-based, for kSyntax
    size_t column = 0;  // 1-based, in characters, for kSyntax
};

// The reason as the user reads it, UTF-8.
std::string DocumentFaultText(const DocumentFault& fault);

// What a document read from a file keeps besides the model's fields: the texts that writing it
// back needs (each source's original object, the elements that are not sources), or none of
// them, for a reader that holds many documents and reads a file again before it writes it.
enum class DocumentTexts { kKept, kDropped };

Expected<SourceDocument, DocumentFault> ReadSourceDocument(
    std::string_view text, DocumentTexts texts = DocumentTexts::kKept);

// The document as a file holds it: pretty-printed with a 2-space indent, a newline at the end.
std::string WriteSourceDocument(const SourceDocument& document);

}  // namespace vazoz::rules

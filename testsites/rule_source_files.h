// The book-source files of the rule-only sites (testsites/sources/*.json), carried inside the
// stand-in so that it can hand them out with its own address in them.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vazoz::testsites {

struct SourceFile {
    std::string_view name;  // "shuhai.json"
    std::string_view text;  // as written, the address a placeholder
};

// Made from the files at build time (embed_sources.cmake).
std::span<const SourceFile> RuleSourceFiles();

// `text` with every kSourceAddressPlaceholder replaced by `base` ("http://127.0.0.1:PORT").
std::string FilledSource(std::string_view text, std::string_view base);

}  // namespace vazoz::testsites

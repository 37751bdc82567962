#include "cli/search_title.h"

#include <algorithm>

#include "catalogue/search_word.h"
#include "cli/terminal_text.h"
#include "net/encoding.h"

namespace vazoz::cli {

SearchTitle ReadSearchTitle(std::string_view utf8, const SearchScope& scope) {
    std::optional<Text> word = ArgumentText(utf8);
    if (!word) {
        return {std::nullopt, "书名须为 UTF-8 文字 / TITLE must be UTF-8 text"};
    }
    if (word->empty()) {
        return {std::nullopt, "书名为空 / TITLE is empty"};
    }
    // The program's own sites search in GBK; a rule source takes any word.
    if (std::none_of(scope.sources.begin(), scope.sources.end(),
                     [&](const BookSource* source) { return source->Searches(*word); })) {
        return {std::nullopt,
                "书名含有 GBK 无法表示的字符 / TITLE holds characters that GBK cannot represent"};
    }
    if (!SearchWordFits(*word)) {
        return {std::nullopt, GbkToUtf8(SearchWordTooLongMessage()) + " / TITLE is longer than " +
                                  std::to_string(kMaxSearchWordCharacters) + " characters"};
    }
    return {std::move(word), {}};
}

}  // namespace vazoz::cli

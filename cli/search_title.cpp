#include "cli/search_title.h"

#include "catalogue/search_word.h"
#include "cli/terminal_text.h"
#include "net/encoding.h"

namespace vazoz::cli {

SearchTitle ReadSearchTitle(std::string_view utf8) {
    std::optional<Text> word = ArgumentText(utf8);
    if (!word || GbkOnly(*word) != *word) {
        return {std::nullopt,
                "书名含有 GBK 无法表示的字符 / TITLE holds characters that GBK cannot represent"};
    }
    if (word->empty()) {
        return {std::nullopt, "书名为空 / TITLE is empty"};
    }
    if (!SearchWordFits(*word)) {
        return {std::nullopt, GbkToUtf8(SearchWordTooLongMessage()) + " / TITLE is longer than " +
                                  std::to_string(kMaxSearchWordCharacters) + " characters"};
    }
    return {std::move(word), {}};
}

}  // namespace vazoz::cli

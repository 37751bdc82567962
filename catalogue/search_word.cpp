#include "catalogue/search_word.h"

#include "net/encoding.h"

namespace vazoz {

int CharacterCount(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        i += static_cast<unsigned char>(text[i]) >= 0x80 ? 2 : 1;
    }
    return count;
}

bool SearchWordFits(std::string_view word) {
    return CharacterCount(word) <= kMaxSearchWordCharacters;
}

const Text& SearchWordTooLongMessage() {
    static const Text message =
        Gbk("书名太长：最多 ") + IntToText(kMaxSearchWordCharacters) + Gbk(" 个字");
    return message;
}

}  // namespace vazoz

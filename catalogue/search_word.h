// What a search word may be. The word becomes a start marker of the batch extraction, whose cost
// grows with the page times the marker's length where the marker almost matches everywhere;
// a cap on the word keeps every search page cheap whatever the word is.
#pragma once

#include "text/text.h"

namespace vazoz {

// Characters by the character rule: a double-byte character counts once.
inline constexpr int kMaxSearchWordCharacters = 100;

int CharacterCount(std::string_view text);
bool SearchWordFits(std::string_view word);
// GBK: what the user is told when the word is longer than the cap.
const Text& SearchWordTooLongMessage();

}  // namespace vazoz

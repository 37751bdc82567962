// Chinese names and prose for the generated catalogue (UTF-8).
#pragma once

#include <string>
#include <vector>

#include "testsites/seeded_random.h"

namespace vazoz::testsites {

// The n-th of the ordinary titles (distinct for distinct n under one permutation seed).
std::string OrdinaryTitle(std::uint64_t seed, int n);
std::string AuthorName(SeededRandom& random);
std::string Category(SeededRandom& random);
// One sentence of a few clauses, ending in a full stop, an exclamation or a question mark.
std::string Sentence(SeededRandom& random);
// A chapter title without its number: a short phrase.
std::string ChapterPhrase(SeededRandom& random);
// "第一千零二十章"-style numbering in Chinese numerals (1 to 99,999,999).
std::string ChineseNumber(int n);

}  // namespace vazoz::testsites

// The units the pattern engine reads, against a plain walk by the character rule.
#include "text/char_units.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "text/text.h"

namespace vazoz::detail {
namespace {

struct Expected {
    std::u32string units;
    std::vector<std::uint32_t> offsets;
};

Expected WalkByCharacters(const Text& t) {
    Expected e;
    std::size_t i = 0;
    while (i < t.size()) {
        e.offsets.push_back(static_cast<std::uint32_t>(i));
        const auto lead = static_cast<unsigned char>(t[i]);
        if (lead >= 0x80 && i + 1 < t.size()) {
            e.units.push_back(0x10000 | lead << 8 | static_cast<unsigned char>(t[i + 1]));
            i += 2;
        } else {
            e.units.push_back(lead);
            ++i;
        }
    }
    e.offsets.push_back(static_cast<std::uint32_t>(t.size()));
    return e;
}

TEST(CharUnits, MatchTheCharacterRuleOnMixedText) {
    // Runs of ASCII and of double-byte characters of every length, trail bytes below 0x80, and
    // texts that end on a lone lead byte; the same scratch is reused from long to short texts.
    std::mt19937 random(7);
    const char alphabet[] = {'a', '<', '\n', 'A', '\x81', '\xB0', '\xA1', '\xFE'};
    CharUnits mapped;
    for (int round = 0; round < 400; ++round) {
        const std::size_t length = round < 100 ? round : random() % 3000;
        Text t;
        while (t.size() < length) {
            const std::size_t run = 1 + random() % 40;
            const bool high = random() % 2 == 0;
            for (std::size_t k = 0; k < run && t.size() < length; ++k) {
                t += alphabet[(high ? 4 : 0) + random() % 4];
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << t.size() << " bytes");
        MapCharUnits(t, mapped);
        const Expected want = WalkByCharacters(t);
        ASSERT_EQ(std::u32string(mapped.units.data(), mapped.size), want.units);
        ASSERT_EQ(std::vector<std::uint32_t>(mapped.byteOffsets.data(),
                                             mapped.byteOffsets.data() + mapped.size + 1),
                  want.offsets);
    }
}

}  // namespace
}  // namespace vazoz::detail

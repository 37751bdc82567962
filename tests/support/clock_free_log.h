// The log of a terminal download as a test compares it: the readings of the real clock blanked,
// "[T]" for each stamp and "N" for the seconds of "共用时：".
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace vazoz::test {

inline std::string WithoutClock(const std::string& log) {
    constexpr std::string_view kStampShape = "[0000-00-00 00:00:00]";  // 0: any digit
    const auto isStampAt = [&](std::size_t at) {
        for (std::size_t k = 0; k < kStampShape.size(); ++k) {
            const char c = log[at + k];
            if (kStampShape[k] == '0' ? !std::isdigit(static_cast<unsigned char>(c))
                                      : c != kStampShape[k]) {
                return false;
            }
        }
        return true;
    };
    std::string blanked;
    for (std::size_t i = 0; i < log.size();) {
        if (i + kStampShape.size() <= log.size() && isStampAt(i)) {
            blanked += "[T]";
            i += kStampShape.size();
        } else {
            blanked += log[i++];
        }
    }
    const std::string label = "共用时：";
    const std::size_t digits = blanked.find(label);
    if (digits != std::string::npos) {
        std::size_t end = digits + label.size();
        while (end < blanked.size() && std::isdigit(static_cast<unsigned char>(blanked[end]))) {
            ++end;
        }
        blanked.replace(digits + label.size(), end - digits - label.size(), "N");
    }
    return blanked;
}

}  // namespace vazoz::test

#include "sites/rules/script/script_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <ctime>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sites/rules/request/url_encoding.h"

namespace vazoz::rules {
namespace {

// Pairs of (traditional, simplified) characters, each one UTF-8 character.
constexpr std::string_view kTraditional =
    "們這個來說時對會學發經國過後個還長問開關門見無樂書記當與萬東車從傳區醫華單廣張強歡"
    "離雲電頭實體點愛戰話語讀寫聽劍龍風飛鳥馬魚變歲親專業業務師帥將軍陰陽靈魂夢氣燈燒殺"
    "敵險錢銀鐵鋼隊員報紙網絡義盡儘圖畫禮麗麼嗎幾產歷權帶務現場樣進邊這還聖魔種類頁碼"
    "節章卷終結";
constexpr std::string_view kSimplified =
    "们这个来说时对会学发经国过后个还长问开关门见无乐书记当与万东车从传区医华单广张强欢"
    "离云电头实体点爱战话语读写听剑龙风飞鸟马鱼变岁亲专业业务师帅将军阴阳灵魂梦气灯烧杀"
    "敌险钱银铁钢队员报纸网络义尽尽图画礼丽么吗几产历权带务现场样进边这还圣魔种类页码"
    "节章卷终结";

std::size_t Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Splits `text` into its UTF-8 characters (a cut-off tail is one character).
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit visit) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length =
            std::min(Utf8Length(static_cast<unsigned char>(text[at])), text.size() - at);
        visit(text.substr(at, length));
        at += length;
    }
}

using CharacterMap = std::unordered_map<std::string_view, std::string_view>;

CharacterMap MakeMap(std::string_view from, std::string_view to) {
    CharacterMap map;
    std::size_t at = 0;
    ForEachCharacter(from, [&](std::string_view character) {
        const std::size_t length = Utf8Length(static_cast<unsigned char>(to[at]));
        map.emplace(character, to.substr(at, length));
        at += length;
    });
    return map;
}

std::string Mapped(std::string_view text, const CharacterMap& map) {
    std::string out;
    out.reserve(text.size());
    ForEachCharacter(text, [&](std::string_view character) {
        const auto found = map.find(character);
        out += found == map.end() ? character : found->second;
    });
    return out;
}

struct Numeral {
    std::string_view character;
    int digit;       // 0..9, or -1 for a unit
    long long unit;  // 10, 100, 1000, 10000, 100000000 for units
};

constexpr std::array<Numeral, 21> kNumerals = {{
    {"零", 0, 0},      {"〇", 0, 0},          {"一", 1, 0},   {"二", 2, 0},    {"两", 2, 0},
    {"三", 3, 0},      {"四", 4, 0},          {"五", 5, 0},   {"六", 6, 0},    {"七", 7, 0},
    {"八", 8, 0},      {"九", 9, 0},          {"十", -1, 10}, {"百", -1, 100}, {"千", -1, 1000},
    {"万", -1, 10000}, {"亿", -1, 100000000}, {"壹", 1, 0},   {"贰", 2, 0},    {"叁", 3, 0},
    {"拾", -1, 10},
}};

const Numeral* NumeralAt(std::string_view text) {
    for (const Numeral& numeral : kNumerals) {
        if (text.starts_with(numeral.character)) {
            return &numeral;
        }
    }
    return nullptr;
}

// The value of a run of numerals: "一百二十三" 123, "十五" 15, "一二三" 123 (digits alone).
long long NumeralValue(const std::string_view* begin, const std::string_view* end) {
    bool anyUnit = false;
    for (auto it = begin; it != end; ++it) {
        anyUnit = anyUnit || NumeralAt(*it)->digit < 0;
    }
    long long total = 0;
    if (!anyUnit) {
        for (auto it = begin; it != end; ++it) {
            total = total * 10 + NumeralAt(*it)->digit;
        }
        return total;
    }
    long long section = 0;
    long long digit = 0;
    for (auto it = begin; it != end; ++it) {
        const Numeral* numeral = NumeralAt(*it);
        if (numeral->digit >= 0) {
            digit = numeral->digit;
        } else if (numeral->unit >= 10000) {
            total = (total + section + digit) * numeral->unit;
            section = 0;
            digit = 0;
        } else {
            section += (digit == 0 ? 1 : digit) * numeral->unit;
            digit = 0;
        }
    }
    return total + section + digit;
}

void AppendTwoDigits(std::string& out, int value, bool pad) {
    if (pad && value < 10) {
        out += '0';
    }
    out += std::to_string(value);
}

}  // namespace

std::optional<std::string> FormEncode(std::string_view utf8, std::string_view charset) {
    const std::optional<PageCharset> named =
        charset.empty() ? PageCharset::kUtf8 : CharsetNamed(charset);
    if (!named) {
        return std::nullopt;
    }
    const std::string bytes = InCharset(utf8, *named);
    std::string out;
    out.reserve(bytes.size() * 3);
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            out += c;
        } else if (c == '.' || c == '-' || c == '*' || c == '_') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string FormatTime(std::int64_t millis, std::string_view pattern,
                       std::optional<int> utcOffsetHours) {
    const std::int64_t seconds = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
    const int milliPart = static_cast<int>(millis - seconds * 1000);
    std::tm fields{};
    if (utcOffsetHours) {
        const std::time_t shifted = static_cast<std::time_t>(seconds + *utcOffsetHours * 3600LL);
        gmtime_r(&shifted, &fields);
    } else {
        const auto when = static_cast<std::time_t>(seconds);
        localtime_r(&when, &fields);
    }
    std::string out;
    for (std::size_t at = 0; at < pattern.size();) {
        const char c = pattern[at];
        if (c == '\'') {
            const std::size_t close = pattern.find('\'', at + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out += pattern.substr(at + 1, end - at - 1);
            at = end + 1;
            continue;
        }
        std::size_t run = 1;
        while (at + run < pattern.size() && pattern[at + run] == c) {
            ++run;
        }
        const bool pad = run >= 2;
        switch (c) {
            case 'y':
                out += run == 2 ? std::to_string((fields.tm_year + 1900) % 100)
                                : std::to_string(fields.tm_year + 1900);
                break;
            case 'M':
                AppendTwoDigits(out, fields.tm_mon + 1, pad);
                break;
            case 'd':
                AppendTwoDigits(out, fields.tm_mday, pad);
                break;
            case 'H':
                AppendTwoDigits(out, fields.tm_hour, pad);
                break;
            case 'm':
                AppendTwoDigits(out, fields.tm_min, pad);
                break;
            case 's':
                AppendTwoDigits(out, fields.tm_sec, pad);
                break;
            case 'S': {
                std::string three = std::to_string(1000 + milliPart).substr(1);
                out += three.substr(0, std::min<std::size_t>(run, 3));
                break;
            }
            default:
                out.append(run, c);
        }
        at += run;
    }
    return out;
}

std::string ChineseNumeralsToDigits(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::vector<std::string_view> run;
    auto flush = [&]() {
        if (!run.empty()) {
            out += std::to_string(NumeralValue(run.data(), run.data() + run.size()));
            run.clear();
        }
    };
    ForEachCharacter(utf8, [&](std::string_view character) {
        if (NumeralAt(character) != nullptr) {
            run.push_back(character);
            return;
        }
        flush();
        out += character;
    });
    flush();
    return out;
}

std::string TraditionalToSimplified(std::string_view utf8) {
    static const CharacterMap map = MakeMap(kTraditional, kSimplified);
    return Mapped(utf8, map);
}

std::string SimplifiedToTraditional(std::string_view utf8) {
    static const CharacterMap map = MakeMap(kSimplified, kTraditional);
    return Mapped(utf8, map);
}

}  // namespace vazoz::rules

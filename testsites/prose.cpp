#include "testsites/prose.h"

#include <array>
#include <numeric>

namespace vazoz::testsites {
namespace {

constexpr std::array<const char*, 24> kTitleHeads = {
    "逆天", "九霄", "苍穹", "万古", "太古", "龙血", "青云", "剑道", "凡尘", "神墓", "长生", "寒门",
    "锦绣", "盛世", "山河", "江湖", "星辰", "紫府", "玄黄", "混沌", "天骄", "大漠", "沧海", "烽火"};
constexpr std::array<const char*, 20> kTitleTails = {
    "战神", "至尊", "纪元", "帝尊", "奇缘", "狂潮", "丹师", "剑客", "风华", "秘录",
    "天下", "无双", "传说", "霸业", "仙尊", "武神", "行者", "神王", "医仙", "归途"};
constexpr std::array<const char*, 15> kSurnames = {"唐", "萧", "林", "叶", "苏", "沈", "楚", "陆",
                                                   "顾", "秦", "柳", "白", "方", "莫", "韩"};
constexpr std::array<const char*, 14> kGivenNames = {"三少", "青衫", "墨客", "半城", "小舟",
                                                     "清风", "北辰", "南山", "夜雨", "孤鸿",
                                                     "一笑", "无忌", "长歌", "听澜"};
constexpr std::array<const char*, 6> kCategories = {"玄幻小说", "武侠小说", "都市小说",
                                                    "历史小说", "网游小说", "科幻小说"};
constexpr std::array<const char*, 32> kClauses = {"他抬头望向远方的群山",
                                                  "夜色渐渐浓了起来",
                                                  "山风吹过林间",
                                                  "少年握紧了手中的长剑",
                                                  "众人面面相觑",
                                                  "一道金光自天边划过",
                                                  "她轻声说道",
                                                  "这一切都在意料之中",
                                                  "城门外早已人声鼎沸",
                                                  "老者捋了捋胡须",
                                                  "心中涌起一股暖流",
                                                  "远处传来阵阵钟声",
                                                  "大殿之内寂静无声",
                                                  "他深吸了一口气",
                                                  "脚下的青石板微微发烫",
                                                  "雨水顺着屋檐滴落",
                                                  "没有人知道他来自何方",
                                                  "灯火映照着她的侧脸",
                                                  "战鼓声震彻云霄",
                                                  "他缓缓闭上了眼睛",
                                                  "客栈里坐满了赶路的人",
                                                  "马蹄声由远及近",
                                                  "剑光如水",
                                                  "茶已经凉了",
                                                  "那一年他刚满十六岁",
                                                  "山门前的石阶长满青苔",
                                                  "掌柜的笑着迎了上来",
                                                  "天边只剩一抹残霞",
                                                  "他把信折好收进怀里",
                                                  "河面上起了薄雾",
                                                  "谁也没有再开口",
                                                  "风里带着淡淡的花香"};
constexpr std::array<const char*, 3> kSentenceEnds = {"。", "！", "？"};
constexpr std::array<const char*, 16> kPhrases = {
    "初入江湖", "夜探古寺", "风起云涌", "故人相逢", "月下论剑", "山雨欲来", "一念之间", "破茧",
    "归来",     "旧梦",     "城下之盟", "雪夜",     "远行",     "同门",     "惊变",     "尘埃落定"};

template <typename Pool>
const char* Pick(SeededRandom& random, const Pool& pool) {
    return pool[random.Next() % pool.size()];
}

}  // namespace

std::string OrdinaryTitle(std::uint64_t seed, int n) {
    constexpr int kPairs = static_cast<int>(kTitleHeads.size() * kTitleTails.size());
    // A seeded shuffle of every head/tail pair, so that titles are distinct and vary with the
    // seed; past the last pair the same titles come again with a sequel number.
    std::array<int, kPairs> order;
    std::iota(order.begin(), order.end(), 0);
    SeededRandom random(seed, {0x7469746cull});
    for (int i = kPairs - 1; i > 0; --i) {
        std::swap(order[static_cast<std::size_t>(i)],
                  order[static_cast<std::size_t>(random.Between(0, i))]);
    }
    const int pair = order[static_cast<std::size_t>(n % kPairs)];
    std::string title =
        std::string(kTitleHeads[static_cast<std::size_t>(pair) / kTitleTails.size()]) +
        kTitleTails[static_cast<std::size_t>(pair) % kTitleTails.size()];
    if (n >= kPairs) {
        title += "续" + ChineseNumber(n / kPairs);
    }
    return title;
}

std::string AuthorName(SeededRandom& random) {
    return std::string(Pick(random, kSurnames)) + Pick(random, kGivenNames);
}

std::string Category(SeededRandom& random) {
    return Pick(random, kCategories);
}

std::string Sentence(SeededRandom& random) {
    std::string sentence = Pick(random, kClauses);
    for (int clauses = random.Between(1, 3); clauses > 1; --clauses) {
        sentence += "，";
        sentence += Pick(random, kClauses);
    }
    return sentence + Pick(random, kSentenceEnds);
}

std::string ChapterPhrase(SeededRandom& random) {
    return Pick(random, kPhrases);
}

std::string ChineseNumber(int n) {
    static constexpr std::array<const char*, 10> kDigits = {"零", "一", "二", "三", "四",
                                                            "五", "六", "七", "八", "九"};
    static constexpr std::array<const char*, 4> kUnits = {"", "十", "百", "千"};
    if (n == 0) {
        return kDigits[0];
    }
    // Below 10,000: digits with their units, one "零" for each run of zeros inside.
    auto belowTenThousand = [](int value, bool leadingZero) {
        std::string out;
        bool pendingZero = leadingZero;
        for (int unit = 3; unit >= 0; --unit) {
            int power = 1;
            for (int i = 0; i < unit; ++i) {
                power *= 10;
            }
            const int digit = value / power % 10;
            if (digit == 0) {
                pendingZero = !out.empty() || pendingZero;
                continue;
            }
            if (pendingZero && (!out.empty() || leadingZero)) {
                out += kDigits[0];
            }
            pendingZero = false;
            // "十二", not "一十二", when ten is the leading unit of the whole number.
            if (!(digit == 1 && unit == 1 && out.empty() && !leadingZero)) {
                out += kDigits[static_cast<std::size_t>(digit)];
            }
            out += kUnits[static_cast<std::size_t>(unit)];
        }
        return out;
    };
    if (n < 10000) {
        return belowTenThousand(n, false);
    }
    std::string out = belowTenThousand(n / 10000, false) + "万";
    if (n % 10000 != 0) {
        out += belowTenThousand(n % 10000, n % 10000 < 1000);
    }
    return out;
}

}  // namespace vazoz::testsites

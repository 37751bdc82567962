#include "testsites/rule_catalogue.h"

#include <algorithm>
#include <array>

#include "testsites/prose.h"

namespace vazoz::testsites {
namespace {

struct OwnNovel {
    const char* title;
    const char* author;
    const char* chapterMark;  // ends every chapter title
    const char* sentence;     // a paragraph of every chapter and the synopsis' first sentence
};

// Characters outside GBK in the title and author (𠀋, 𠮷: CJK extension B), in every chapter
// title (emoji), and only in the text, under a title that GBK can write.
constexpr std::array<OwnNovel, 3> kOwnNovels = {{
    {"𠀋山夜话", "林𠮷", "", "山脚下立着一块石碑，碑上只刻了一个“𠀋”字。"},
    {"星河🌙旅人", "苏晚", "✨", "她抬头望着满天星斗🌙，笑着说：“出发吧🚀！”"},
    {"听风小记", "顾听澜", "", "茶是新沏的🍵，窗外那块𠀋字碑还在。"},
}};

std::string OwnChapterTitle(const OwnNovel& own, SeededRandom& random, int number) {
    return "第" + ChineseNumber(number) + "章 " + ChapterPhrase(random) + own.chapterMark;
}

const OwnNovel& OwnOf(const NovelData& novel) {
    return kOwnNovels[static_cast<std::size_t>(novel.index - kRuleOnlyFirstIndex)];
}

}  // namespace

RuleCatalogue::RuleCatalogue(const Catalogue& catalogue, const StandInOptions& options)
    : catalogue_(catalogue), seed_(options.seed) {
    const int chapters = std::clamp(options.chapters, 0, 100000);
    for (std::size_t j = 0; j < kOwnNovels.size(); ++j) {
        const OwnNovel& own = kOwnNovels[j];
        NovelData novel;
        novel.index = kRuleOnlyFirstIndex + static_cast<int>(j);
        SeededRandom random(seed_, {static_cast<std::uint64_t>(novel.index), 0x72756c65ull});
        novel.title = own.title;
        novel.author = own.author;
        novel.category = Category(random);
        novel.id = novel.index;
        novel.synopsis = {own.sentence, Sentence(random), Sentence(random)};
        novel.cover = CoverKind::Jpeg;
        novel.chapterCount = chapters;
        novel.firstChapterPage = static_cast<int>(j + 1) * 1000 + 1;
        for (int n = 1; n <= chapters; ++n) {
            novel.chapterTitles.push_back(OwnChapterTitle(own, random, n));
            novel.listed.push_back(n);
        }
        own_.push_back(std::move(novel));
    }
}

std::vector<const NovelData*> RuleCatalogue::Novels() const {
    std::vector<const NovelData*> novels;
    for (const NovelData& novel : catalogue_.Novels()) {
        novels.push_back(&novel);
    }
    for (const NovelData& novel : own_) {
        novels.push_back(&novel);
    }
    return novels;
}

const NovelData* RuleCatalogue::ByIndex(int index) const {
    const auto& shared = catalogue_.Novels();
    if (index >= 0 && index < static_cast<int>(shared.size())) {
        return &shared[static_cast<std::size_t>(index)];
    }
    const int own = index - kRuleOnlyFirstIndex;
    return own >= 0 && own < static_cast<int>(own_.size()) ? &own_[static_cast<std::size_t>(own)]
                                                           : nullptr;
}

bool RuleCatalogue::IsOwn(const NovelData& novel) const {
    return novel.index >= kRuleOnlyFirstIndex;
}

const std::string& RuleCatalogue::ChapterTitle(const NovelData& novel, int number) const {
    const int shown = novel.listed[static_cast<std::size_t>(number - 1)];
    return novel.chapterTitles[static_cast<std::size_t>(shown - 1)];
}

int RuleCatalogue::ChapterPage(const NovelData& novel, int number) const {
    return novel.firstChapterPage + novel.listed[static_cast<std::size_t>(number - 1)] - 1;
}

std::vector<std::string> RuleCatalogue::ChapterLines(const NovelData& novel, int number) const {
    const int shown = novel.listed[static_cast<std::size_t>(number - 1)];
    std::vector<std::string> lines;
    if (!IsOwn(novel)) {
        // The page's own text: what the built-in sites cut from it, before their cleaning.
        for (const Paragraph& paragraph : catalogue_.ChapterParagraphs(novel, shown)) {
            lines.push_back(paragraph.raw);
        }
        return lines;
    }
    SeededRandom random(seed_, {static_cast<std::uint64_t>(novel.index),
                                static_cast<std::uint64_t>(shown), 0x74657874ull});
    for (int i = random.Between(8, 14); i > 0; --i) {
        std::string paragraph;
        for (int s = random.Between(2, 4); s > 0; --s) {
            paragraph += Sentence(random);
        }
        lines.push_back(std::move(paragraph));
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2),
                 OwnOf(novel).sentence);
    return lines;
}

std::vector<const NovelData*> RuleCatalogue::SearchHits(std::string_view word) const {
    std::vector<const NovelData*> exact;
    std::vector<const NovelData*> inTitle;
    std::vector<const NovelData*> byAuthor;
    if (word.empty()) {
        return exact;
    }
    const std::string sought = LowerAscii(word);
    for (const NovelData* novel : Novels()) {
        if (novel->title == word) {
            exact.push_back(novel);
        } else if (LowerAscii(novel->title).find(sought) != std::string::npos) {
            inTitle.push_back(novel);
        } else if (novel->author.find(word) != std::string::npos) {
            byAuthor.push_back(novel);
        }
    }
    exact.insert(exact.end(), inTitle.begin(), inTitle.end());
    exact.insert(exact.end(), byAuthor.begin(), byAuthor.end());
    return exact;
}

std::vector<const NovelData*> RuleCatalogue::CategoryHits(int category) const {
    std::vector<const NovelData*> novels = Novels();
    const std::size_t size = std::min<std::size_t>(kRuleCategorySize, novels.size());
    switch (category) {
        case 1:
            return {novels.begin(), novels.begin() + static_cast<std::ptrdiff_t>(size)};
        case 2:
            return {novels.end() - static_cast<std::ptrdiff_t>(size), novels.end()};
        default:
            return {};
    }
}

std::string_view RuleCatalogue::CategoryName(int category) {
    switch (category) {
        case 1:
            return "热门";
        case 2:
            return "精选";
        case 3:
            return "新书";
        default:
            return {};
    }
}

void RuleCatalogue::AddChapters(int index, int count) {
    NovelData& novel = own_[static_cast<std::size_t>(index - kRuleOnlyFirstIndex)];
    for (int i = 0; i < count; ++i) {
        const int number = ++novel.chapterCount;
        SeededRandom random(seed_, {static_cast<std::uint64_t>(index),
                                    static_cast<std::uint64_t>(number), 0x6e6577ull});
        novel.chapterTitles.push_back(OwnChapterTitle(OwnOf(novel), random, number));
        novel.listed.push_back(number);
    }
}

}  // namespace vazoz::testsites

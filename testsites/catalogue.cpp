#include "testsites/catalogue.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "testsites/markers.h"
#include "testsites/prose.h"

namespace vazoz::testsites {
namespace {

struct HardCaseNovel {
    HardCase hardCase;
    Site site;
    const char* title;
};

// The novels every catalogue holds, before its ordinary ones.
constexpr std::array<HardCaseNovel, 16> kHardCaseNovels = {{
    {HardCase::OnBothSites, Site::A, "九州风云录"},
    {HardCase::OnBothSites, Site::B, "九州风云录"},
    {HardCase::OnBothSites, Site::B, "九州风云录"},
    {HardCase::OnlyInsideLongerTitles, Site::A, "听雪楼传奇"},
    {HardCase::OnlyInsideLongerTitles, Site::B, "一夜听雪"},
    {HardCase::CaseDiffers, Site::A, "网游之Boss猎人"},
    {HardCase::CaseDiffers, Site::B, "网游之Boss猎人"},
    {HardCase::ListedSeveralTimes, Site::A, "仙路尽头"},
    {HardCase::ListedSeveralTimes, Site::A, "仙路尽头"},
    {HardCase::ListedSeveralTimes, Site::A, "仙路尽头"},
    {HardCase::TrickyChaptersA, Site::A, "字里乾坤"},
    {HardCase::TrickyChaptersB, Site::B, "墨痕深处"},
    {HardCase::LongSynopsis, Site::B, "长夜絮语"},
    {HardCase::NoCover, Site::B, "无名之书"},
    {HardCase::SlashInTitle, Site::A, "半生/半世"},
    {HardCase::SynopsisEntities, Site::A, "烟火人间"},
}};

const std::string kOnlyInsideLongerWord = "听雪";
const std::string kCaseDiffersWord = "网游之BOSS猎人";
constexpr int kManyNbspParagraphs = 103;     // past the 100 runs the cleaning replaces
constexpr int kLongSynopsisParagraphs = 23;  // past the 20 breaks the details window replaces
constexpr int kMaxOrdinaryNovels = 1000;     // keeps site B's ids within their digit classes

bool IsTricky(const NovelData& novel) {
    return novel.hardCase == HardCase::TrickyChaptersA ||
           novel.hardCase == HardCase::TrickyChaptersB;
}

}  // namespace

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string NovelData::ChapterLink(int number) const {
    const std::string page = std::to_string(firstChapterPage + number - 1) + ".html";
    return site == Site::A ? path + page : page;
}

std::string NovelData::ChapterPath(int number) const {
    return site == Site::A ? ChapterLink(number) : path + ChapterLink(number);
}

Catalogue::Catalogue(const StandInOptions& options)
    : seed_(options.seed),
      rankingPages_(std::clamp(options.rankingPages, 0, 10000)),
      rowsPerPage_(std::clamp(options.rankingRowsPerPage, 1, 500)) {
    const int ordinary = std::clamp(options.novels, 0, kMaxOrdinaryNovels);
    const int chapters = std::clamp(options.chapters, 0, 100000);
    SeededRandom random(seed_, {0x6e6f76656cull});
    const int idOffset = random.Between(0, 99);
    int siteCount[2] = {0, 0};

    auto make = [&](Site site, std::optional<HardCase> hardCase, std::string title) {
        NovelData novel;
        novel.index = static_cast<int>(novels_.size());
        novel.site = site;
        novel.hardCase = hardCase;
        novel.title = std::move(title);
        SeededRandom own(seed_, {static_cast<std::uint64_t>(novel.index), 0x626f6f6bull});
        novel.author = AuthorName(own);
        novel.category = Category(own);
        const int j = siteCount[site == Site::A ? 0 : 1]++;
        if (site == Site::A) {
            novel.id = 1000 + 131 * j + idOffset;
            novel.path =
                "/biquge/" + std::to_string(novel.id / 1000) + "_" + std::to_string(novel.id) + "/";
            novel.searchPath = novel.path;
            novel.bookPagePath = novel.path;
        } else {
            // Four-digit ids give book pages whose last six bytes hold a "/" ("/1234/"),
            // five-digit ones give "12345/".
            novel.id = (j < 60 && j % 2 == 0) ? 1000 + 131 * (j / 2) + idOffset
                                              : 20000 + 131 * j + idOffset;
            const std::string tail =
                std::to_string(novel.id / 1000) + "/" + std::to_string(novel.id) + "/";
            novel.path = "/45xs/" + tail;
            novel.searchPath = "/lewenwu/" + tail;
            novel.bookPagePath =
                "/book/" + novel.path.substr(novel.path.size() - 6) + "/index.html";
        }

        if (hardCase == HardCase::LongSynopsis) {
            for (int i = 0; i < kLongSynopsisParagraphs; ++i) {
                novel.synopsis.push_back(Sentence(own));
            }
        } else {
            if (hardCase == HardCase::SynopsisEntities) {
                novel.synopsis.push_back("&quot;人间烟火&quot;，不过是一碗热汤&amp;一盏灯。");
            }
            for (int i = own.Between(2, 3); i > 0; --i) {
                novel.synopsis.push_back(Sentence(own));
            }
        }

        novel.cover = hardCase == HardCase::NoCover ? CoverKind::None
                      : novel.index % 2 == 0        ? CoverKind::Jpeg
                                                    : CoverKind::Png;
        const std::string extension = novel.cover == CoverKind::Png ? ".png" : ".jpg";
        novel.coverPath = site == Site::A ? "/biquge/cover/" + std::to_string(novel.id / 1000) +
                                                "_" + std::to_string(novel.id) + extension
                                          : "/45xs/cover/" + std::to_string(novel.id) + extension;

        novel.chapterCount = IsTricky(novel) ? std::max(chapters, 3) : chapters;
        novel.firstChapterPage = (novel.id % 9 + 1) * 1000 + 1;
        for (int n = 1; n <= novel.chapterCount; ++n) {
            novel.chapterTitles.push_back("第" + ChineseNumber(n) + "章 " + ChapterPhrase(own));
            novel.listed.push_back(n);
        }
        Add(std::move(novel));
    };

    for (const HardCaseNovel& hard : kHardCaseNovels) {
        make(hard.site, hard.hardCase, hard.title);
    }
    for (int n = 0; n < ordinary; ++n) {
        make(n % 2 == 0 ? Site::A : Site::B, std::nullopt, OrdinaryTitle(seed_, n));
    }

    rankingOrder_.resize(novels_.size());
    std::iota(rankingOrder_.begin(), rankingOrder_.end(), 0);
    SeededRandom shuffle(seed_, {0x72616e6bull});
    for (int i = static_cast<int>(rankingOrder_.size()) - 1; i > 0; --i) {
        std::swap(rankingOrder_[static_cast<std::size_t>(i)],
                  rankingOrder_[static_cast<std::size_t>(shuffle.Between(0, i))]);
    }
}

void Catalogue::Add(NovelData novel) {
    byPath_.emplace(novel.path, novel.index);
    if (novel.site == Site::B) {
        byBookPage_.emplace(novel.bookPagePath, novel.index);
    }
    if (novel.cover != CoverKind::None) {
        byCover_.emplace(novel.coverPath, novel.index);
    }
    novels_.push_back(std::move(novel));
}

void Catalogue::AddChapters(int index, int count) {
    NovelData& novel = novels_[static_cast<std::size_t>(index)];
    for (int i = 0; i < count; ++i) {
        const int number = ++novel.chapterCount;
        SeededRandom own(seed_, {static_cast<std::uint64_t>(index),
                                 static_cast<std::uint64_t>(number), 0x6e6577ull});
        novel.chapterTitles.push_back("第" + ChineseNumber(number) + "章 " + ChapterPhrase(own));
        novel.listed.push_back(number);
    }
}

void Catalogue::ListChapters(int index, std::vector<int> numbers) {
    NovelData& novel = novels_[static_cast<std::size_t>(index)];
    std::erase_if(numbers, [&](int n) { return n < 1 || n > novel.chapterCount; });
    novel.listed = std::move(numbers);
}

const NovelData& Catalogue::Of(HardCase hardCase) const {
    return *std::find_if(novels_.begin(), novels_.end(),
                         [&](const NovelData& novel) { return novel.hardCase == hardCase; });
}

const std::string& Catalogue::SearchWord(HardCase hardCase) const {
    switch (hardCase) {
        case HardCase::OnlyInsideLongerTitles:
            return kOnlyInsideLongerWord;
        case HardCase::CaseDiffers:
            return kCaseDiffersWord;
        default:
            return Of(hardCase).title;
    }
}

std::vector<Paragraph> Catalogue::ChapterParagraphs(const NovelData& novel, int number) const {
    SeededRandom random(seed_, {static_cast<std::uint64_t>(novel.index),
                                static_cast<std::uint64_t>(number), 0x63686170ull});
    const bool tricky = IsTricky(novel);
    auto paragraph = [&random](int sentences) {
        std::string text;
        for (int i = 0; i < sentences; ++i) {
            text += Sentence(random);
        }
        return Paragraph{text, text};
    };

    std::vector<Paragraph> paragraphs;
    if (tricky && number == kManyNbspRuns) {
        for (int i = 0; i < kManyNbspParagraphs; ++i) {
            paragraphs.push_back(paragraph(1));
        }
        return paragraphs;
    }
    // About 3 KB of text, the size of a chapter on the real sites.
    for (int i = random.Between(15, 25); i > 0; --i) {
        paragraphs.push_back(paragraph(random.Between(2, 5)));
    }
    if (tricky && number == kComparisonSigns) {
        // The cleaning takes "< b and c >" for a tag, as it takes every "<" ... ">" span.
        paragraphs.insert(
            paragraphs.begin() + static_cast<std::ptrdiff_t>(paragraphs.size() / 2),
            Paragraph{"他在纸上写下a < b and c > d，又划掉了。", "他在纸上写下a  d，又划掉了。"});
    }
    if (tricky && number == kLoneLessThan) {
        paragraphs.push_back(Paragraph{"账本最后一行写着：3 <5", "账本最后一行写着：3 <5"});
    }
    return paragraphs;
}

std::vector<const NovelData*> Catalogue::SearchHits(Site site, std::string_view word) const {
    std::vector<const NovelData*> exact;
    std::vector<const NovelData*> longer;
    if (word.empty()) {
        return exact;
    }
    const std::string sought = LowerAscii(word);
    for (const NovelData& novel : novels_) {
        if (novel.site != site) {
            continue;
        }
        if (novel.title == word) {
            exact.push_back(&novel);
        } else if (LowerAscii(novel.title).find(sought) != std::string::npos) {
            longer.push_back(&novel);
        }
    }
    exact.insert(exact.end(), longer.begin(), longer.end());
    return exact;
}

std::vector<const NovelData*> Catalogue::RankingPage(int page) const {
    std::vector<const NovelData*> rows;
    if (page < 1 || page > rankingPages_ || novels_.empty()) {
        return rows;
    }
    for (int r = 0; r < rowsPerPage_; ++r) {
        const std::size_t slot =
            (static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(rowsPerPage_) +
             static_cast<std::size_t>(r)) %
            rankingOrder_.size();
        rows.push_back(&novels_[static_cast<std::size_t>(rankingOrder_[slot])]);
    }
    return rows;
}

namespace {
const NovelData* Lookup(const std::map<std::string, int, std::less<>>& index,
                        const std::vector<NovelData>& novels, std::string_view path) {
    auto found = index.find(path);
    return found == index.end() ? nullptr : &novels[static_cast<std::size_t>(found->second)];
}
}  // namespace

const NovelData* Catalogue::ByPath(std::string_view path) const {
    return Lookup(byPath_, novels_, path);
}
const NovelData* Catalogue::ByBookPage(std::string_view path) const {
    return Lookup(byBookPage_, novels_, path);
}
const NovelData* Catalogue::ByCover(std::string_view path) const {
    return Lookup(byCover_, novels_, path);
}

Paragraph ChapterText(Site site, const std::vector<Paragraph>& paragraphs) {
    using namespace markers;
    constexpr std::size_t kReplacedRuns = 100;  // the cleaning turns only the first 100 runs
    Paragraph text;
    if (site == Site::A) {
        text.raw = "<script>" + kReadx + "</script>";
    }
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            text.raw += site == Site::A ? kBreak + "\r\n" + kBreak + "\r\n" : kBreak + kBreak;
            text.clean += site == Site::A ? "\r\n\r\n" : "";
        }
        text.raw += kNbspRun + paragraphs[i].raw;
        text.clean += (i < kReplacedRuns ? "\r\n" : kNbspRun) + paragraphs[i].clean;
    }
    return text;
}

Paragraph SynopsisText(const NovelData& novel) {
    using namespace markers;
    constexpr std::size_t kReplaced = 20;  // the details window replaces the first 20 of each
    Paragraph text;
    for (std::size_t i = 0; i < novel.synopsis.size(); ++i) {
        const std::string& sentence = novel.synopsis[i];
        if (novel.site == Site::A) {
            text.raw += sentence;
            text.clean += sentence;
            continue;
        }
        text.raw += kNbspRun + sentence + kBreak;
        text.clean += i < kReplaced ? sentence + "\r\n" : kNbspRun + sentence + kBreak;
    }
    return text;
}

}  // namespace vazoz::testsites

// The rule-only sites' half of the manifest: their source files with this server's address, and
// what their novels, lists and chapters hold, computed from the data their pages are made of.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "testsites/rule_pages.h"
#include "testsites/rule_source_files.h"
#include "testsites/stand_in_impl.h"

namespace vazoz::testsites {
namespace {

RuleSourceInfo SourceOf(const RuleSiteProfile& profile, const std::string& base) {
    for (const SourceFile& file : RuleSourceFiles()) {
        if (file.name != profile.fileName) {
            continue;
        }
        RuleSourceInfo source;
        source.site = profile.site;
        source.fileName = std::string(file.name);
        source.json = FilledSource(file.text, base);
        const nlohmann::json parsed = nlohmann::json::parse(source.json);
        source.name = parsed.at("bookSourceName").get<std::string>();
        source.url = parsed.at("bookSourceUrl").get<std::string>();
        return source;
    }
    throw std::logic_error("no book-source file " + std::string(profile.fileName));
}

}  // namespace

void StandIn::Impl::BuildRuleManifest() {
    for (const RuleSiteProfile& profile : RuleSiteProfiles()) {
        ruleSources.push_back(SourceOf(profile, base));
    }
    for (const NovelData* data : ruleCatalogue.Novels()) {
        RuleNovelInfo novel;
        novel.index = data->index;
        novel.onlyOnRuleSites = ruleCatalogue.IsOwn(*data);
        novel.title = data->title;
        novel.author = data->author;
        novel.kind = data->category;
        novel.intro = IntroText(*data, "\n");
        ruleNovels.push_back(std::move(novel));
        RefreshRuleNovel(data->index);
    }
}

int StandIn::Impl::RulePosition(int index) const {
    const int shared = static_cast<int>(catalogue.Novels().size());
    const int position = index >= 0 && index < shared   ? index
                         : index >= kRuleOnlyFirstIndex ? shared + index - kRuleOnlyFirstIndex
                                                        : -1;
    return position >= 0 && position < static_cast<int>(ruleNovels.size()) ? position : -1;
}

void StandIn::Impl::RefreshRuleNovel(int index) {
    const int position = RulePosition(index);
    if (position < 0) {
        return;  // the manifest is still being built
    }
    const NovelData& data = *ruleCatalogue.ByIndex(index);
    RuleNovelInfo& novel = ruleNovels[static_cast<std::size_t>(position)];
    novel.chapterCount = static_cast<int>(data.listed.size());
    novel.latestChapter = LatestChapterTitle(ruleCatalogue, data);
}

const std::vector<RuleSourceInfo>& StandIn::RuleSources() const {
    return impl_->ruleSources;
}

const RuleSourceInfo& StandIn::RuleSource(RuleSite site) const {
    for (const RuleSourceInfo& source : impl_->ruleSources) {
        if (source.site == site) {
            return source;
        }
    }
    throw std::logic_error("no book source of the site");
}

bool StandIn::WriteRuleSources(const std::filesystem::path& folder) const {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool written = !error;
    for (const RuleSourceInfo& source : impl_->ruleSources) {
        std::ofstream out(folder / source.fileName, std::ios::binary | std::ios::trunc);
        out << source.json;
        out.close();
        written = written && static_cast<bool>(out);
    }
    return written;
}

const std::vector<RuleNovelInfo>& StandIn::RuleNovels() const {
    return impl_->ruleNovels;
}

std::vector<RuleNovelInfo> StandIn::RuleNovelsNow() const {
    const std::shared_lock lock(impl_->catalogueMutex);
    return impl_->ruleNovels;
}

const RuleNovelInfo* StandIn::RuleNovel(int index) const {
    const int position = impl_->RulePosition(index);
    return position < 0 ? nullptr : &impl_->ruleNovels[static_cast<std::size_t>(position)];
}

std::vector<const RuleNovelInfo*> StandIn::RuleSearchHits(std::string_view word) const {
    std::shared_lock lock(impl_->catalogueMutex);
    std::vector<const RuleNovelInfo*> hits;
    for (const NovelData* data : impl_->ruleCatalogue.SearchHits(word)) {
        hits.push_back(RuleNovel(data->index));
    }
    return hits;
}

std::string StandIn::RuleBookUrl(RuleSite site, const RuleNovelInfo& novel) const {
    return impl_->base + ProfileOf(site).BookPath(novel.index);
}

std::vector<std::string> StandIn::RuleTocUrls(RuleSite site, const RuleNovelInfo& novel) const {
    const RuleSiteProfile& profile = ProfileOf(site);
    std::vector<std::string> urls;
    for (int page = 1; page <= TocPageCount(profile, novel.chapterCount); ++page) {
        urls.push_back(impl_->base + profile.TocPath(novel.index, page));
    }
    return urls;
}

RuleChapterInfo StandIn::RuleChapter(RuleSite site, const RuleNovelInfo& novel, int number) const {
    std::shared_lock lock(impl_->catalogueMutex);
    const RuleCatalogue& books = impl_->ruleCatalogue;
    const NovelData& data = *books.ByIndex(novel.index);
    RuleChapterInfo chapter;
    if (number < 1 || number > static_cast<int>(data.listed.size())) {
        return chapter;
    }
    const RuleSiteProfile& profile = ProfileOf(site);
    chapter.number = number;
    chapter.title = books.ChapterTitle(data, number);
    for (int page = 1; page <= ChapterPageCount(profile, number); ++page) {
        chapter.pageUrls.push_back(
            impl_->base + profile.ChapterPath(novel.index, books.ChapterPage(data, number), page));
    }
    chapter.lines = books.ChapterLines(data, number);
    return chapter;
}

std::vector<RuleChapterInfo> StandIn::RuleChapters(RuleSite site,
                                                   const RuleNovelInfo& novel) const {
    std::vector<RuleChapterInfo> chapters;
    for (int n = 1; n <= novel.chapterCount; ++n) {
        chapters.push_back(RuleChapter(site, novel, n));
    }
    return chapters;
}

std::string StandIn::RuleDownloadedFile(RuleSite site, const RuleNovelInfo& novel,
                                        int chapters) const {
    const int count = chapters < 0 ? novel.chapterCount : std::min(chapters, novel.chapterCount);
    std::string file;
    for (int n = 1; n <= count; ++n) {
        const RuleChapterInfo chapter = RuleChapter(site, novel, n);
        file += chapter.title + "\r\n\r\n";
        for (const std::string& line : chapter.lines) {
            file.append("\u3000\u3000").append(line).append("\r\n");
        }
    }
    return file;
}

void StandIn::AddChapters(const RuleNovelInfo& novel, int count) {
    impl_->Grow(novel.index, count);
}

}  // namespace vazoz::testsites

#include "sites/rules/run/rule_book_source.h"

#include <utility>

#include "net/encoding.h"
#include "sites/rules/model/source_groups.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/request/request_description.h"
#include "sites/rules/run/hit_variables.h"
#include "sites/rules/run/source_runner.h"
#include "sites/site_fetch.h"

namespace vazoz::rules {
namespace {

// What a failed call looks like to a download: a page fault for the network's reasons, which
// asking again may mend, else a content fault that names its reason.
PageFault PageFaultOf(const RunFailure& failure) {
    if (failure.kind == RunFailure::kStopped) {
        PageFault stopped;
        stopped.failure = PageFailure::kStopped;
        return stopped;
    }
    // A call that used up the source's time-out is not asked again: the time-out bounds it.
    if (!MayPassAgain(failure) || failure.kind == RunFailure::kTimeout) {
        return ContentFault(Utf8ToWholeText(RunFailureReason(failure)));
    }
    PageFault fault;
    fault.failure = failure.page;
    fault.status = failure.status;
    return fault;
}

// A failure a person reads as the site's: the network's. What the rules could not read leaves
// the details empty instead.
std::optional<SiteFailure> SiteFailureOf(const RunFailure& failure) {
    if (!MayPassAgain(failure)) {
        return std::nullopt;
    }
    PageResult page;
    page.failure = failure.kind == RunFailure::kTimeout ? PageFailure::kTimeout : failure.page;
    page.status = failure.status;
    return vazoz::SiteFailureOf(failure.url, page);
}

// A rule that gave nothing where a download needs something.
RunFailure NothingFrom(std::string field, std::string url) {
    RunFailure failure;
    failure.kind = RunFailure::kNothing;
    failure.field = std::move(field);
    failure.url = std::move(url);
    return failure;
}

// The synopsis as the details window shows it: one line per line of the intro, CRLF between.
Text SynopsisOf(std::string_view intro) {
    Text synopsis;
    while (!intro.empty()) {
        const std::size_t end = intro.find('\n');
        std::string_view line = Trimmed(intro.substr(0, end));
        intro = end == std::string_view::npos ? std::string_view() : intro.substr(end + 1);
        if (line.empty()) {
            continue;
        }
        if (!synopsis.empty()) {
            synopsis += "\r\n";
        }
        synopsis += Utf8ToWholeText(line);
    }
    return synopsis;
}

}  // namespace

RuleBookSource::RuleBookSource(RuleSource source, std::chrono::milliseconds callTimeout)
    : source_(std::move(source)),
      name_(Utf8ToWholeText(source_.name)),
      url_(Utf8ToWholeText(source_.url)),
      callTimeout_(callTimeout) {}

const SharedSource& RuleBookSource::Compiled() const {
    // Compiled on first use: the sources in use are put in use again at every search of the
    // window, thousands of them, and most are never asked more than their search.
    std::call_once(compiling_,
                   [this] { compiled_ = std::make_shared<const CompiledSource>(source_); });
    return compiled_;
}

bool RuleBookSource::MarkedBroken() const {
    return InGroup(source_.group, kBrokenGroup);
}

Expected<SearchHits, SearchFailure> RuleBookSource::Search(std::string_view word,
                                                           const SiteSettings&,
                                                           StopToken stop) const {
    SourceRunner runner(Compiled(), callTimeout_);
    RunResult<std::vector<rules::SearchHit>> hits = runner.Search(GbkToUtf8(word), stop);
    SearchHits found;
    if (!hits) {
        return Unexpected(SearchFailure(SourceFault{source_.name, RunFailureText(hits.error())}));
    }
    for (const rules::SearchHit& hit : *hits) {
        vazoz::SearchHit row;
        row.title = Utf8ToWholeText(hit.name);
        row.author = Utf8ToWholeText(hit.author);
        row.latestChapter = Utf8ToWholeText(hit.lastChapter);
        row.url = Utf8ToWholeText(hit.bookUrl);
        row.source = this;
        found.hits.push_back(std::move(row));
    }
    found.holdsTitle = !found.hits.empty();
    return found;
}

Expected<vazoz::BookDetails, SiteFailure> RuleBookSource::Details(const Text& url,
                                                                  PageFetcher& fetcher,
                                                                  StopToken stop) const {
    SourceRunner runner(Compiled(), fetcher, callTimeout_);
    RunResult<rules::BookDetails> details = runner.Details(GbkToUtf8(url), stop);
    vazoz::BookDetails book;
    if (!details) {
        if (std::optional<SiteFailure> failure = SiteFailureOf(details.error())) {
            return Unexpected(*std::move(failure));
        }
        book.coverNotFound = true;
        return book;
    }
    book.synopsis = SynopsisOf(details->intro);
    const std::string_view cover = SplitUrlRule(details->coverUrl).address;
    if (cover.empty()) {
        book.coverNotFound = true;
    } else {
        // With the source's header lines, as every request made for the source.
        book.cover = runner.Cover(details->coverUrl, stop);
    }
    return book;
}

VariableValues RuleBookSource::HitVariables(const Text& novelUrl) const {
    return HitVariablesOf(source_.url, GbkToUtf8(novelUrl));
}

Expected<vazoz::ChapterList, PageFault> RuleBookSource::ChapterList(PageFetcher& fetcher,
                                                                    const Text& novelUrl,
                                                                    const SiteSettings&,
                                                                    NovelVariables& variables,
                                                                    StopToken stop) const {
    SourceRunner runner(Compiled(), fetcher, callTimeout_);
    const VariableValues before = variables.Snapshot();
    runner.SetVariables(before);
    const std::string url = GbkToUtf8(novelUrl);
    RunResult<std::vector<ChapterLink>> chapters = runner.BookChapters(url, stop);
    variables.Keep(before, runner.variables());
    if (chapters && chapters->empty()) {
        chapters = Unexpected(NothingFrom("ruleToc.chapterList", url));
    }
    if (!chapters) {
        return Unexpected(PageFaultOf(chapters.error()));
    }
    vazoz::ChapterList list;
    for (const ChapterLink& chapter : *chapters) {
        list.titles.push_back(Utf8ToWholeText(chapter.name));
        list.urls.push_back(Utf8ToWholeText(chapter.url));
    }
    return list;
}

Expected<Text, PageFault> RuleBookSource::ChapterText(PageFetcher& fetcher, const Text& url,
                                                      const Text& nextChapterUrl,
                                                      NovelVariables& variables,
                                                      StopToken stop) const {
    SourceRunner runner(Compiled(), fetcher, callTimeout_);
    const VariableValues before = variables.Snapshot();
    runner.SetVariables(before);
    const std::string address = GbkToUtf8(url);
    RunResult<std::string> text = runner.ChapterText(address, GbkToUtf8(nextChapterUrl), stop);
    variables.Keep(before, runner.variables());
    if (text && text->empty()) {
        text = Unexpected(NothingFrom("ruleContent.content", address));
    }
    if (!text) {
        return Unexpected(PageFaultOf(text.error()));
    }
    // The record ends the chapter's last line itself.
    std::string_view paragraphs = *text;
    if (paragraphs.ends_with("\r\n")) {
        paragraphs.remove_suffix(2);
    }
    return Utf8ToWholeText(paragraphs);
}

}  // namespace vazoz::rules

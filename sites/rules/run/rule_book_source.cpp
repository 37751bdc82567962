#include "sites/rules/run/rule_book_source.h"

#include <utility>

#include "net/encoding.h"
#include "sites/rules/model/source_groups.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/request/request_description.h"
#include "sites/rules/run/source_runner.h"
#include "sites/site_fetch.h"

namespace vazoz::rules {
namespace {

// The chapter list travels from FetchChapterListPage to ReadChapterList as one text: a mark,
// then each chapter's title and address, each ended by a separator. Neither control character
// is part of a GBK character (trail bytes start at 0x40), and none is left in a title.
constexpr char kListMark = '\x1E';
constexpr char kChapterEnd = '\x1E';
constexpr char kTitleEnd = '\x1F';

Text WithoutSeparators(std::string_view utf8) {
    Text text = Utf8ToWholeText(utf8);
    for (char& c : text) {
        if (c == kChapterEnd || c == kTitleEnd) {
            c = ' ';
        }
    }
    return text;
}

// What a failed call looks like to the download's retries: a page that did not arrive for the
// network's reasons, else one that arrived without what the rules read (an empty body).
PageResult PageOfFailure(const RunFailure& failure) {
    PageResult page;
    switch (failure.kind) {
        case RunFailure::kPage:
            page.failure = failure.page;
            page.status = failure.status;
            break;
        case RunFailure::kTimeout:
            page.failure = PageFailure::kTimeout;
            break;
        case RunFailure::kStopped:
            page.failure = PageFailure::kStopped;
            break;
        case RunFailure::kRequest:
        case RunFailure::kRule:
        case RunFailure::kNothing:
        case RunFailure::kPageLimit:
            page.failure = PageFailure::kNone;
            break;
    }
    return page;
}

PageResult ArrivedPage(Text body) {
    PageResult page;
    page.failure = PageFailure::kNone;
    page.status = 200;
    page.body = std::move(body);
    return page;
}

// A failure a person reads as the site's: the network's. What the rules could not read leaves
// the details empty instead.
std::optional<SiteFailure> SiteFailureOf(const RunFailure& failure) {
    const PageResult page = PageOfFailure(failure);
    if (page.failure == PageFailure::kNone || page.failure == PageFailure::kStopped) {
        return std::nullopt;
    }
    return vazoz::SiteFailureOf(failure.url, page);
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

RuleBookSource::RuleBookSource(RuleSource source, std::chrono::milliseconds searchTimeout)
    : source_(std::move(source)),
      name_(Utf8ToWholeText(source_.name)),
      url_(Utf8ToWholeText(source_.url)),
      searchTimeout_(searchTimeout) {}

bool RuleBookSource::MarkedBroken() const {
    return InGroup(source_, kBrokenGroup);
}

Expected<SearchHits, SearchFailure> RuleBookSource::Search(std::string_view word,
                                                           const SiteSettings&,
                                                           StopToken stop) const {
    SourceRunner runner(source_, searchTimeout_);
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
    SourceRunner runner(source_, fetcher, searchTimeout_);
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
        book.cover = FetchCover(fetcher, cover, stop);
    }
    return book;
}

PageResult RuleBookSource::FetchChapterListPage(PageFetcher& fetcher, const Text& novelUrl,
                                                StopToken stop) const {
    SourceRunner runner(source_, fetcher, kDownloadCallTimeout);
    RunResult<std::vector<ChapterLink>> chapters = runner.BookChapters(GbkToUtf8(novelUrl), stop);
    if (!chapters) {
        return PageOfFailure(chapters.error());
    }
    if (chapters->empty()) {
        return ArrivedPage({});  // no list the rules could read
    }
    Text list(1, kListMark);
    for (const ChapterLink& chapter : *chapters) {
        list += WithoutSeparators(chapter.name);
        list += kTitleEnd;
        list += WithoutSeparators(chapter.url);
        list += kChapterEnd;
    }
    return ArrivedPage(std::move(list));
}

PageResult RuleBookSource::FetchChapterPage(PageFetcher& fetcher, const Text& url,
                                            const Text& nextChapterUrl, StopToken stop) const {
    SourceRunner runner(source_, fetcher, kDownloadCallTimeout);
    RunResult<std::string> text =
        runner.ChapterText(GbkToUtf8(url), GbkToUtf8(nextChapterUrl), stop);
    if (!text) {
        return PageOfFailure(text.error());
    }
    // The record ends the chapter's last line itself.
    std::string_view paragraphs = *text;
    if (paragraphs.ends_with("\r\n")) {
        paragraphs.remove_suffix(2);
    }
    return ArrivedPage(Utf8ToWholeText(paragraphs));
}

Expected<ChapterList, MissingMarkers> RuleBookSource::ReadChapterList(const Text& page, const Text&,
                                                                      const SiteSettings&) const {
    if (page.empty() || page.front() != kListMark) {
        return Unexpected(MissingMarkers{});
    }
    ChapterList list;
    std::string_view rest = std::string_view(page).substr(1);
    while (!rest.empty()) {
        const std::size_t titleEnd = rest.find(kTitleEnd);
        const std::size_t end = rest.find(kChapterEnd);
        if (titleEnd == std::string_view::npos || end == std::string_view::npos || end < titleEnd) {
            return Unexpected(MissingMarkers{});
        }
        list.titles.emplace_back(rest.substr(0, titleEnd));
        list.urls.emplace_back(rest.substr(titleEnd + 1, end - titleEnd - 1));
        rest.remove_prefix(end + 1);
    }
    return list;
}

Expected<Text, MissingMarkers> RuleBookSource::ReadChapter(const Text& page) const {
    if (page.empty()) {
        return Unexpected(MissingMarkers{});
    }
    return page;
}

}  // namespace vazoz::rules

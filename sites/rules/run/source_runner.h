// Runs a rule source against its site: the search, a book's page, its chapter list and a
// chapter's text, each a call of its own with a time-out, over one fetcher whose connections
// are kept from page to page. Texts are UTF-8.
//
// One runner belongs to one thread; a stop request is honoured between pages and ends a page
// in flight.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/page_fetcher.h"
#include "net/stop.h"
#include "sites/rules/engine/rule_eval.h"
#include "sites/rules/model/concurrent_rate.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/request/request_description.h"
#include "sites/rules/run/compiled_source.h"
#include "sites/rules/run/run_failure.h"
#include "sites/rules/run/source_context.h"

namespace vazoz::rules {

class SourceScripts;

struct SearchHit {
    std::string name, author, kind, lastChapter, intro, coverUrl, bookUrl, wordCount;
    // What the list and this hit's rules put: the hit's own, where its novel's variables begin.
    Variables variables = {};
    bool operator==(const SearchHit&) const = default;
};

struct BookDetails {
    std::string name, author, kind, lastChapter, intro, coverUrl;
    std::string tocUrl;  // the book page itself when the source names none
    bool operator==(const BookDetails&) const = default;
};

struct ChapterLink {
    std::string name;
    std::string url;
    bool operator==(const ChapterLink&) const = default;
};

// One page a call fetched, as a source's report shows it.
struct FetchNote {
    HttpMethod method = HttpMethod::kGet;
    std::string url;
    std::chrono::milliseconds time{0};
    bool arrived = false;
};

// The pages a chapter list and a chapter may run over before the call gives up.
inline constexpr int kMaxTocPages = 1000;
inline constexpr int kMaxContentPages = 50;
inline constexpr std::chrono::milliseconds kSourceCallTimeout{15000};

class SourceRunner {
  public:
    // The rules that cannot run here (script in a field a book can do without) are left out.
    explicit SourceRunner(const RuleSource& source,
                          std::chrono::milliseconds callTimeout = kSourceCallTimeout);
    // The same over the caller's fetcher (a download worker's, whose connections it keeps),
    // which must outlive the runner.
    SourceRunner(const RuleSource& source, PageFetcher& fetcher,
                 std::chrono::milliseconds callTimeout);
    // A runner of a source compiled once for all its runners.
    SourceRunner(SharedSource source, std::chrono::milliseconds callTimeout);
    SourceRunner(SharedSource source, PageFetcher& fetcher, std::chrono::milliseconds callTimeout);
    ~SourceRunner();
    SourceRunner(const SourceRunner&) = delete;
    SourceRunner& operator=(const SourceRunner&) = delete;

    // Every hit of the search's first page; book and cover links made absolute.
    RunResult<std::vector<SearchHit>> Search(std::string_view word, StopToken stop = {});
    // Every book of page `page` of a category (an address of the source's exploreUrl), read by
    // ruleExplore, or by ruleSearch where ruleExplore has no bookList.
    RunResult<std::vector<SearchHit>> Explore(std::string_view categoryUrl, int page,
                                              StopToken stop = {});
    RunResult<BookDetails> Details(std::string_view bookUrl, StopToken stop = {});
    // The chapters of every page of the list, following nextTocUrl until it gives nothing new.
    RunResult<std::vector<ChapterLink>> Chapters(std::string_view tocUrl, StopToken stop = {});
    // Details, then Chapters of its tocUrl, in one call; a list that begins on the book page is
    // read from that page without fetching it again.
    RunResult<std::vector<ChapterLink>> BookChapters(std::string_view bookUrl, StopToken stop = {});
    // The chapter's paragraphs (two U+3000 before each, CRLF after), its pages joined until
    // nextContentUrl gives nothing new or `nextChapterUrl` (empty: none).
    RunResult<std::string> ChapterText(std::string_view url, std::string_view nextChapterUrl = {},
                                       StopToken stop = {});

    // Called after every page a call fetches (may be empty).
    void SetFetchLog(std::function<void(const FetchNote&)> log) { log_ = std::move(log); }
    // Called with a line for every script that runs and every java.log (may be empty).
    void SetScriptLog(std::function<void(const std::string& line)> log);

    const RuleSource& source() const { return compiled_->source(); }

    // The novel's variables that @get reads and @put writes: none when the runner is made, the
    // hit's own when a novel is read on from its search hit.
    const Variables& variables() const { return variables_; }
    void SetVariables(Variables variables) { variables_ = std::move(variables); }

    // The cover picture at `url` (a link a rule gave, with its options) as the source asks for
    // it, with its header lines; empty when it does not arrive whole.
    Bytes Cover(std::string_view url, StopToken stop = {});

  private:
    struct Call;
    struct FetchedPage;

    RunResult<std::vector<SearchHit>> ReadHits(Call& call, const RequestDescription& request,
                                               std::string_view group, const SearchRules& rules);
    RunResult<FetchedPage> FetchBook(Call& call, std::string_view bookUrl);
    RunResult<BookDetails> ReadDetails(Call& call, const FetchedPage& page);
    RunResult<std::vector<ChapterLink>> ReadChapters(Call& call, std::string_view tocUrl,
                                                     std::optional<FetchedPage> bookPage);

    std::unique_ptr<SourceScripts> MakeScripts();

    SharedSource compiled_;
    const RuleSource& source_;
    const std::vector<HttpHeader>& headers_;
    const std::string& baseUrl_;
    // Every request of the source keeps to its concurrentRate, with every other runner of it.
    std::optional<SitePace> pace_;
    std::chrono::milliseconds callTimeout_;
    std::optional<PageFetcher> ownFetcher_;  // when no fetcher was lent
    PageFetcher* fetcher_;
    std::function<void(const FetchNote&)> log_;
    SourceContext context_;  // what every request of the source carries (its cookie jar)
    // The book's variables (@put, @get), kept from call to call as a book is read.
    Variables variables_;
    // The source's scripts, with the variables above.
    std::unique_ptr<SourceScripts> scripts_;
};

}  // namespace vazoz::rules

/*
 * Runs a source's rules against its site: it turns URL rules into requests, fetches the pages, and
 * reads hits, book details, chapter links or chapter text out of them. A public call first builds
 * a Call, which fixes the deadline and holds the stop token and the rule environment. Readers that
 * fetch their own pages parse their rules first, while ReadDetails is given a page already in
 * hand. The calls on one runner share its variables, scripts and cookie context, so what one
 * leaves there the next one finds. Failures come back as a RunFailure with the field or address
 * concerned, except that Cover answers them with empty bytes.
 */
#include "sites/rules/run/source_runner.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>

#include "net/pace_keeper.h"
#include "net/request_limits.h"
#include "sites/rules/engine/content_lines.h"
#include "sites/rules/engine/page.h"
#include "sites/rules/engine/rule.h"
#include "sites/rules/model/concurrent_rate.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/request/url_address.h"
#include "sites/rules/run/hit_variables.h"
#include "sites/rules/run/source_fetch.h"
#include "sites/rules/run/source_scripts.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz::rules {
namespace {

using Clock = std::chrono::steady_clock;

// A rule that could not be read or run. `url` is empty when the rule failed to parse, since that
// is known without a page.
RunFailure RuleFailed(std::string field, RuleError error, std::string url) {
    RunFailure failure;
    failure.kind = RunFailure::kRule;
    failure.field = std::move(field);
    failure.rule = std::move(error);
    failure.url = std::move(url);
    return failure;
}

// A rule that ran without error but selected nothing where a result is required, as with `init` in
// ReadDetails.
RunFailure Nothing(std::string field, std::string url) {
    RunFailure failure;
    failure.kind = RunFailure::kNothing;
    failure.field = std::move(field);
    failure.url = std::move(url);
    return failure;
}

// The base for failures that no single rule caused; callers add what the kind needs, such as
// `request` for kRequest.
RunFailure Simple(RunFailure::Kind kind, std::string url) {
    RunFailure failure;
    failure.kind = kind;
    failure.url = std::move(url);
    return failure;
}

// Reports a run of next pages longer than `limit`; `url` is the page that would have been fetched
// next.
RunFailure PageLimit(std::string field, int limit, std::string url) {
    RunFailure failure = Simple(RunFailure::kPageLimit, std::move(url));
    failure.field = std::move(field);
    failure.limit = limit;
    return failure;
}

// A link a rule gave, made absolute against its page; its options after a comma stay with it.
// One that cannot be resolved stays as written, so that fetching it later says why.
std::string AbsoluteLink(std::string_view link, std::string_view pageUrl) {
    const UrlRule parts = SplitUrlRule(link);
    // No address stays empty instead of becoming the page's own address, so a missing cover
    // remains missing. Callers that want the page as a fallback test for empty before they call.
    if (parts.address.empty()) {
        return {};
    }
    Expected<std::string, UrlFault> resolved = ResolveHttpUrl(pageUrl, parts.address);
    if (!resolved) {
        return std::string(Trimmed(link));
    }
    return parts.options.empty() ? *resolved : *resolved + "," + std::string(parts.options);
}

// Ties a rule's text to the Rule that receives its parsed form. It holds views and references, so
// the field name, the text and the target must outlive the Parse call.
struct RuleSlot {
    std::string_view field;
    const std::string& text;
    Rule& rule;
};

// Ties a parsed rule to the result field it fills. `value` refers into the caller's result, so
// that object must stay in place until Fill returns.
struct TextSlot {
    std::string_view field;
    const Rule& rule;
    std::string& value;
};

}  // namespace

// A parsed page kept with its address, so that BookChapters can hand the book page on to
// ReadChapters without a second request.
struct SourceRunner::FetchedPage {
    std::string url;  // as fetched: what its links are resolved against
    Page page;
};

// One call's state: its deadline, its stop token, and the way it fetches, parses and evaluates.
struct SourceRunner::Call {
    SourceRunner& runner;
    StopToken stop;
    // Set once when the call begins and not renewed per request: waiting for the pace and fetching
    // several pages draw on the same time.
    Clock::time_point deadline;
    RuleEnv env;

    Call(SourceRunner& owner, StopToken token, std::string_view key)
        : runner(owner), stop(std::move(token)), deadline(Clock::now() + owner.callTimeout_) {
        // A pointer to the runner's own variables, not a copy, so values written through it
        // outlast the call. ReadHits redirects it for each row and puts it back.
        env.variables = &owner.variables_;
        env.key = std::string(key);
        env.scripts = owner.scripts_->evaluator();
        // Done before a rule or URL of this call is evaluated, so that scripts do not work with
        // the key of the call before.
        owner.scripts_->SetSearch(key, 1);
    }

    // Every rule of a group, parsed before a page is fetched: one that cannot be read fails
    // the call at once, naming its field.
    std::optional<RunFailure> Parse(std::initializer_list<RuleSlot> slots) const {
        // Stops at the first rule that cannot be parsed; targets after it stay empty Rules, so the
        // caller must give up on a failure and not go on to evaluate.
        for (const RuleSlot& slot : slots) {
            Expected<Rule, RuleError> rule = runner.compiled_->Parsed(slot.text);
            if (!rule) {
                return RuleFailed(std::string(slot.field), rule.error(), {});
            }
            slot.rule = std::move(*rule);
        }
        return std::nullopt;
    }

    // The request a URL rule's value describes, relative to `pageUrl`.
    RunResult<RequestDescription> Describe(std::string_view url, std::string_view pageUrl,
                                           int page = 1) const {
        // The key comes from this call and the page number from the caller. The script hook is
        // passed along so that script parts of a URL can be run while the request is being built.
        Expected<RequestDescription, RequestFault> request = DescribeRequest(
            url, pageUrl, runner.headers_, RequestInput{env.key, page, runner.scripts_->Hook()});
        if (!request) {
            // There is no finished address to report yet, so the failure carries the URL rule as
            // it was given.
            RunFailure failure = Simple(RunFailure::kRequest, std::string(url));
            failure.request = request.error();
            return Unexpected(std::move(failure));
        }
        return std::move(request).value();
    }

    // Waits until the source's pace lets another request go; false when a stop came first.
    bool Admitted() {
        // A source without a pace passes at once. Otherwise the count is kept in the shared keeper
        // under the source's url, not in this runner, and the stop token can end the wait.
        return !runner.pace_ ||
               PaceKeeper::Shared().Admit(runner.source_.url, runner.pace_->requests,
                                          runner.pace_->per, stop);
    }

    // What one request may take: what is left of the call's time, and still no more than the
    // engine's request deadline (a chapter list of many pages bounds each of them).
    std::chrono::milliseconds TimeLeft() const {
        // Zero or negative once the deadline has passed; the cast also drops fractions, so 0.9 ms
        // left counts as 0. Fetch tests for this before it sends.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        return std::min<std::chrono::milliseconds>(left, kRequestDeadline);
    }

    // The one path by which the rule readers get a page. The order matters: stop, pace, time left,
    // request, then the scripts' view of the page, then parsing.
    RunResult<FetchedPage> Fetch(const RequestDescription& request) {
        // Tested before the pace, so a call that is already stopped does not ask for a turn.
        if (stop.stop_requested()) {
            return Unexpected(Simple(RunFailure::kStopped, request.url));
        }
        // Admitted gives false only for a stop, hence the same failure as above.
        if (!Admitted()) {
            return Unexpected(Simple(RunFailure::kStopped, request.url));
        }
        // Taken after the wait for the pace, so the time in the log is that of the request alone.
        const Clock::time_point start = Clock::now();
        // Must also come after the wait, which may have used up much of the call's time. With 5000
        // ms left before a wait of 3000 ms, the request gets at most 2000 ms.
        const std::chrono::milliseconds requestTime = TimeLeft();
        if (requestTime.count() <= 0) {
            return Unexpected(Simple(RunFailure::kTimeout, request.url));
        }
        RunResult<FetchedText> text =
            FetchRequest(*runner.fetcher_, request, requestTime, stop, runner.context_);
        // Noted before the failure is handled, so failed requests reach the log too, marked by the
        // last value.
        if (runner.log_) {
            runner.log_(FetchNote{
                request.method, request.url,
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start),
                text.has_value()});
        }
        if (!text) {
            RunFailure failure = text.error();
            if (failure.kind == RunFailure::kPage && failure.page == PageFailure::kTimeout) {
                // The request ran under what was left of the call's time.
                failure.kind = RunFailure::kTimeout;
            }
            return Unexpected(std::move(failure));
        }
        // Must come before the next line, which moves the text away, and before the page's rules
        // run, so that their scripts see this page and not the previous one.
        runner.scripts_->SetPage(text->url, text->text);
        Expected<Page, RuleError> page = Page::Parse(std::move(text->text), env.limits);
        if (!page) {
            // Only the text was moved into the parser, so the address can still be reported here.
            return Unexpected(RuleFailed(std::string(kPageField), page.error(), text->url));
        }
        // Its links are relative to where it came from, after its redirects.
        return FetchedPage{std::move(text->url), std::move(*page)};
    }

    // An absent rule is no error: the field is simply empty. The value comes back untrimmed; Fill
    // and ReadChapters trim it themselves.
    RunResult<std::string> String(std::string_view field, const Rule& rule, const Item& item,
                                  const std::string& url) const {
        if (rule.empty()) {
            return std::string();
        }
        Expected<std::string, RuleError> value = GetString(rule, item, env);
        if (!value) {
            return Unexpected(RuleFailed(std::string(field), value.error(), url));
        }
        return std::move(*value);
    }

    // Each text field of a result from its rule on `item`, blanks around it removed.
    std::optional<RunFailure> Fill(std::initializer_list<TextSlot> slots, const Item& item,
                                   const std::string& url) const {
        // Slots are filled in order and the first failure ends the run, leaving earlier fields
        // already written. Both callers then drop the whole result.
        for (const TextSlot& slot : slots) {
            RunResult<std::string> text = String(slot.field, slot.rule, item, url);
            if (!text) {
                return std::move(text).error();
            }
            slot.value = std::string(Trimmed(*text));
        }
        return std::nullopt;
    }

    // An absent rule gives an empty list. For the next-page rules this means that the first page
    // is also the last.
    RunResult<std::vector<std::string>> Strings(std::string_view field, const Rule& rule,
                                                const Item& item, const std::string& url) const {
        if (rule.empty()) {
            return std::vector<std::string>();
        }
        Expected<std::vector<std::string>, RuleError> values = GetStrings(rule, item, env);
        if (!values) {
            return Unexpected(RuleFailed(std::string(field), values.error(), url));
        }
        return std::move(*values);
    }

    // An empty rule is not answered here as it is in String and Strings; it goes to GetElements as
    // it is. Where the rule is optional the caller tests it first, as ReadDetails does for `init`.
    RunResult<std::vector<Item>> Elements(std::string_view field, const Rule& rule,
                                          const Item& item, const std::string& url) const {
        Expected<std::vector<Item>, RuleError> items = GetElements(rule, item, env);
        if (!items) {
            return Unexpected(RuleFailed(std::string(field), items.error(), url));
        }
        return std::move(*items);
    }
};

// Compiles the source for this runner alone; the SharedSource constructors let several runners use
// one compiled source.
SourceRunner::SourceRunner(const RuleSource& source, std::chrono::milliseconds callTimeout)
    : SourceRunner(std::make_shared<const CompiledSource>(source), callTimeout) {}

SourceRunner::SourceRunner(const RuleSource& source, PageFetcher& fetcher,
                           std::chrono::milliseconds callTimeout)
    : SourceRunner(std::make_shared<const CompiledSource>(source), fetcher, callTimeout) {}

// Members are initialised in the order the class declares them, whatever the order here, so
// compiled_ must be declared before those that read it and ownFetcher_ before fetcher_. fetcher_
// points into ownFetcher_ and the script fetch captures `this`, so the runner has to stay at the
// address where it was built.
SourceRunner::SourceRunner(SharedSource source, std::chrono::milliseconds callTimeout)
    : compiled_(std::move(source)),
      source_(compiled_->source()),
      headers_(compiled_->headers()),
      baseUrl_(compiled_->baseUrl()),
      pace_(ReadConcurrentRate(source_.concurrentRate).pace),
      callTimeout_(callTimeout),
      ownFetcher_(std::in_place),
      fetcher_(&*ownFetcher_),
      context_(ContextOf(source_)),
      scripts_(MakeScripts()) {}

// The fetcher is borrowed: the caller keeps it alive for as long as the runner, since both the
// rules and the scripts fetch through this pointer.
SourceRunner::SourceRunner(SharedSource source, PageFetcher& fetcher,
                           std::chrono::milliseconds callTimeout)
    : compiled_(std::move(source)),
      source_(compiled_->source()),
      headers_(compiled_->headers()),
      baseUrl_(compiled_->baseUrl()),
      pace_(ReadConcurrentRate(source_.concurrentRate).pace),
      callTimeout_(callTimeout),
      fetcher_(&fetcher),
      context_(ContextOf(source_)),
      scripts_(MakeScripts()) {}

// Defined here, where source_scripts.h is included, because deleting the SourceScripts held by
// unique_ptr needs its complete type.
SourceRunner::~SourceRunner() = default;

void SourceRunner::SetScriptLog(std::function<void(const std::string& line)> log) {
    scripts_->SetLog(std::move(log));
}

// Builds the script engine with a fetch function that reports failures as text to the script, not
// as a RunFailure. The function reads the runner's members when it is called, so a log set later
// is still used.
std::unique_ptr<SourceScripts> SourceRunner::MakeScripts() {
    // A script's request goes as the rules' do: the source's headers and jar, the same fetcher,
    // a request's deadline.
    auto fetch = [this](const ScriptRequest& asked, std::string_view pageUrl) -> ScriptFetch {
        // A script that runs before there is a page gives no page address, and the source's base
        // address takes its place. The input has no key and no script hook, so building this
        // request does not call back into the scripts.
        Expected<RequestDescription, RequestFault> request =
            DescribeRequest(asked.url, pageUrl.empty() ? std::string_view(baseUrl_) : pageUrl,
                            headers_, RequestInput{{}, 1, {}});
        if (!request) {
            return {false, {}, "无法发出请求：" + RequestFaultText(request.error())};
        }
        // Just the exact text "POST" changes the method; otherwise the described one stands. An
        // empty body leaves in place whatever body the URL's own options gave.
        if (asked.method == "POST") {
            request->method = HttpMethod::kPost;
            if (!asked.body.empty()) {
                request->body = asked.body;
            }
        }
        // The script's headers are merged over the described ones. Text that does not parse as
        // headers adds nothing, and the request goes out with the source's headers.
        if (Expected<std::vector<HttpHeader>, HeaderFault> extra = ParseHeaders(asked.headers)) {
            request->headers = MergeHeaders(std::move(request->headers), *extra);
        }
        RunResult<FetchedText> text = FetchRequest(
            *fetcher_, *request,
            std::min<std::chrono::milliseconds>(callTimeout_, kRequestDeadline), {}, context_);
        if (log_) {
            log_(FetchNote{request->method, request->url, {}, text.has_value()});
        }
        if (!text) {
            return {false, {}, RunFailureText(text.error())};
        }
        // FetchedText carries no status, so an answer that arrived is given to the script as 200.
        // The address is the one after redirects.
        return {true, {200, std::move(text->url), std::move(text->text), {}}, {}};
    };
    return std::make_unique<SourceScripts>(source_, variables_, std::move(fetch));
}

// An address that cannot be described, or a stop during the wait, gives empty bytes just as a
// failed picture does. Fetch is not used because it would decode the answer as text and parse it
// as a page.
Bytes SourceRunner::Cover(std::string_view url, StopToken stop) {
    Call call(*this, std::move(stop), {});
    RunResult<RequestDescription> request = call.Describe(url, baseUrl_);
    if (!request || !call.Admitted()) {
        return {};
    }
    // Reached after Admitted has returned, so the time spent waiting is already taken off.
    return FetchPicture(*fetcher_, *request, call.TimeLeft(), call.stop, context_);
}

// The word becomes the call's key, so both the address and the rules evaluated on the answer can
// use it.
RunResult<std::vector<SearchHit>> SourceRunner::Search(std::string_view word, StopToken stop) {
    Call call(*this, std::move(stop), word);
    // A search address that is a script gives the address when it runs.
    std::string searchUrl = source_.searchUrl;
    // The script has to run first because DescribeRequest needs the address it makes. The result
    // goes into a local copy, and the source's own rule stays as it was for the next search.
    if (UrlIsScript(searchUrl)) {
        Expected<std::string, RuleError> made = scripts_->ScriptedUrl(searchUrl, call.env.limits);
        if (!made) {
            return Unexpected(RuleFailed("searchUrl", made.error(), {}));
        }
        searchUrl = std::move(*made);
    }
    // Built without Call::Describe so that a failure names the search rule as the source writes
    // it, not the address a script made from it.
    Expected<RequestDescription, RequestFault> request =
        DescribeRequest(searchUrl, baseUrl_, headers_, RequestInput{word, 1, scripts_->Hook()});
    if (!request) {
        RunFailure failure = Simple(RunFailure::kRequest, source_.searchUrl);
        failure.request = request.error();
        return Unexpected(std::move(failure));
    }
    return ReadHits(call, *request, "ruleSearch", source_.search);
}

RunResult<std::vector<SearchHit>> SourceRunner::Explore(std::string_view categoryUrl, int page,
                                                        StopToken stop) {
    Call call(*this, std::move(stop), {});
    RunResult<RequestDescription> request = call.Describe(categoryUrl, baseUrl_, page);
    if (!request) {
        return Unexpected(std::move(request).error());
    }
    // A source that reads its categories as its search answers gives no list rule of their own.
    const bool own = !IsBlank(source_.explore.bookList);
    // The group name and the rules are chosen by the same test, so a failure names the group that
    // was really read. With a blank explore list rule, a broken name rule is reported as
    // "ruleSearch.name".
    return ReadHits(call, *request, own ? "ruleExplore" : "ruleSearch",
                    own ? source_.explore : source_.search);
}

// Shared by Search and Explore. One row whose rule fails ends the whole list with that failure,
// while a list without rows is a success with no hits.
RunResult<std::vector<SearchHit>> SourceRunner::ReadHits(Call& call,
                                                         const RequestDescription& request,
                                                         std::string_view group,
                                                         const SearchRules& rules) {
    const std::string prefix = std::string(group) + ".";
    // Named strings and not temporaries, because the slots below hold views of them until the last
    // row has been filled.
    const std::string listField = prefix + "bookList", nameField = prefix + "name",
                      authorField = prefix + "author", kindField = prefix + "kind",
                      latestField = prefix + "lastChapter", introField = prefix + "intro",
                      coverField = prefix + "coverUrl", bookField = prefix + "bookUrl",
                      wordsField = prefix + "wordCount";
    Rule list, name, author, kind, lastChapter, intro, coverUrl, bookUrl, wordCount;
    if (std::optional<RunFailure> failed = call.Parse({
            {listField, rules.bookList, list},
            {nameField, rules.name, name},
            {authorField, rules.author, author},
            {kindField, rules.kind, kind},
            {latestField, rules.lastChapter, lastChapter},
            {introField, rules.intro, intro},
            {coverField, rules.coverUrl, coverUrl},
            {bookField, rules.bookUrl, bookUrl},
            {wordsField, rules.wordCount, wordCount},
        })) {
        return Unexpected(std::move(*failed));
    }
    RunResult<FetchedPage> fetched = call.Fetch(request);
    if (!fetched) {
        return Unexpected(std::move(fetched).error());
    }
    const std::string& url = fetched->url;
    // Runs while the environment still points at the runner's variables, so what the list rule
    // puts there is copied into the hits below.
    RunResult<std::vector<Item>> items = call.Elements(listField, list, fetched->page.Root(), url);
    if (!items) {
        return Unexpected(std::move(items).error());
    }
    std::vector<SearchHit> hits;
    for (const Item& item : *items) {
        SearchHit hit;
        // Each hit puts into its own variables, beginning with what the list put.
        hit.variables = variables_;
        // From here to the end of Fill, values put by this row's rules go to this hit and cannot
        // leak into the next row.
        call.env.variables = &hit.variables;
        const std::initializer_list<TextSlot> fields = {
            {nameField, name, hit.name},       {authorField, author, hit.author},
            {kindField, kind, hit.kind},       {latestField, lastChapter, hit.lastChapter},
            {introField, intro, hit.intro},    {coverField, coverUrl, hit.coverUrl},
            {bookField, bookUrl, hit.bookUrl}, {wordsField, wordCount, hit.wordCount},
        };
        std::optional<RunFailure> failed = call.Fill(fields, item, url);
        // Restored before the failure is looked at, so that no way out of the loop leaves the
        // environment pointing at a hit that is about to be moved or destroyed.
        call.env.variables = &variables_;
        if (failed) {
            return Unexpected(std::move(*failed));
        }
        // Either one is enough to keep a row: a name without a link falls back to the page's
        // address below, and a link without a name is kept with an empty name.
        if (hit.name.empty() && hit.bookUrl.empty()) {
            continue;  // a row of the list that is no book (a heading, an advertisement)
        }
        // A search that lands on the book's own page links nowhere else.
        hit.bookUrl = hit.bookUrl.empty() ? url : AbsoluteLink(hit.bookUrl, url);
        hit.coverUrl = AbsoluteLink(hit.coverUrl, url);
        // Must follow the two lines that settle the address, since the variables are stored under
        // the absolute one that the caller gets, and must precede the move of the hit.
        RememberHitVariables(source_.url, hit.bookUrl, hit.variables);
        hits.push_back(std::move(hit));
    }
    return hits;
}

RunResult<BookDetails> SourceRunner::Details(std::string_view bookUrl, StopToken stop) {
    Call call(*this, std::move(stop), {});
    RunResult<FetchedPage> page = FetchBook(call, bookUrl);
    if (!page) {
        return Unexpected(std::move(page).error());
    }
    return ReadDetails(call, *page);
}

// Used by Details and BookChapters, so both resolve a relative book address against the source's
// base address.
RunResult<SourceRunner::FetchedPage> SourceRunner::FetchBook(Call& call, std::string_view bookUrl) {
    RunResult<RequestDescription> request = call.Describe(bookUrl, baseUrl_);
    if (!request) {
        return Unexpected(std::move(request).error());
    }
    return call.Fetch(*request);
}

// Works on a page that is already fetched and sends no request of its own, so BookChapters can use
// it and keep the page afterwards.
RunResult<BookDetails> SourceRunner::ReadDetails(Call& call, const FetchedPage& fetched) {
    const BookInfoRules& rules = source_.bookInfo;
    Rule init, name, author, kind, lastChapter, intro, coverUrl, tocUrl;
    if (std::optional<RunFailure> failed = call.Parse({
            {"ruleBookInfo.init", rules.init, init},
            {"ruleBookInfo.name", rules.name, name},
            {"ruleBookInfo.author", rules.author, author},
            {"ruleBookInfo.kind", rules.kind, kind},
            {"ruleBookInfo.lastChapter", rules.lastChapter, lastChapter},
            {"ruleBookInfo.intro", rules.intro, intro},
            {"ruleBookInfo.coverUrl", rules.coverUrl, coverUrl},
            {"ruleBookInfo.tocUrl", rules.tocUrl, tocUrl},
        })) {
        return Unexpected(std::move(*failed));
    }
    const std::string& url = fetched.url;
    // `init` moves the book-info rules (and only them) onto the part of the page it selects.
    Item item = fetched.page.Root();
    if (!init.empty()) {
        RunResult<std::vector<Item>> start = call.Elements("ruleBookInfo.init", init, item, url);
        if (!start) {
            return Unexpected(std::move(start).error());
        }
        // Selecting nothing is a failure and does not fall back to the whole page, where the other
        // rules might match unrelated parts.
        if (start->empty()) {
            return Unexpected(Nothing("ruleBookInfo.init", url));
        }
        // Further matches are ignored; the first one becomes the start for the fields below.
        item = start->front();
    }
    BookDetails details;
    const std::initializer_list<TextSlot> fields = {
        {"ruleBookInfo.name", name, details.name},
        {"ruleBookInfo.author", author, details.author},
        {"ruleBookInfo.kind", kind, details.kind},
        {"ruleBookInfo.lastChapter", lastChapter, details.lastChapter},
        {"ruleBookInfo.intro", intro, details.intro},
        {"ruleBookInfo.coverUrl", coverUrl, details.coverUrl},
        {"ruleBookInfo.tocUrl", tocUrl, details.tocUrl},
    };
    if (std::optional<RunFailure> failed = call.Fill(fields, item, url)) {
        return Unexpected(std::move(*failed));
    }
    details.coverUrl = AbsoluteLink(details.coverUrl, url);
    // Without a list address the book page is taken to hold the list. BookChapters relies on
    // getting exactly the page's address here to see that it need not fetch again.
    details.tocUrl = details.tocUrl.empty() ? url : AbsoluteLink(details.tocUrl, url);
    return details;
}

RunResult<std::vector<ChapterLink>> SourceRunner::Chapters(std::string_view tocUrl,
                                                           StopToken stop) {
    Call call(*this, std::move(stop), {});
    // No page in hand, so the first list page is fetched like the others.
    return ReadChapters(call, tocUrl, std::nullopt);
}

// Uses a single Call for the book page and the chapter list, so one deadline covers both.
RunResult<std::vector<ChapterLink>> SourceRunner::BookChapters(std::string_view bookUrl,
                                                               StopToken stop) {
    Call call(*this, std::move(stop), {});
    RunResult<FetchedPage> page = FetchBook(call, bookUrl);
    if (!page) {
        return Unexpected(std::move(page).error());
    }
    RunResult<BookDetails> book = ReadDetails(call, *page);
    if (!book) {
        return Unexpected(std::move(book).error());
    }
    // A list on the book page itself is read from the page already in hand.
    std::optional<FetchedPage> first;
    // An exact comparison with the address after redirects. A list address that carries options,
    // such as the page's address followed by ",{...}", differs and is fetched as its own request.
    if (book->tocUrl == page->url) {
        // Moved only after ReadDetails has finished with the page; the list address lives in
        // `book` and is not affected.
        first = std::move(*page);
    }
    return ReadChapters(call, book->tocUrl, std::move(first));
}

// Walks the list pages as a queue that grows while it is read. Chapters keep page order and,
// within a page, the order of the items; repeated chapters are not removed.
RunResult<std::vector<ChapterLink>> SourceRunner::ReadChapters(
    Call& call, std::string_view tocUrl, std::optional<FetchedPage> bookPage) {
    const TocRules& rules = source_.toc;
    Rule list, name, url, next;
    if (std::optional<RunFailure> failed = call.Parse({
            {"ruleToc.chapterList", rules.chapterList, list},
            {"ruleToc.chapterName", rules.chapterName, name},
            {"ruleToc.chapterUrl", rules.chapterUrl, url},
            {"ruleToc.nextTocUrl", rules.nextTocUrl, next},
        })) {
        return Unexpected(std::move(*failed));
    }
    // Described even when the page is in hand, because its address must be in `seen` to keep a
    // later page from sending the walk back to the start.
    RunResult<RequestDescription> first = call.Describe(tocUrl, baseUrl_);
    if (!first) {
        return Unexpected(std::move(first).error());
    }
    // The pages still to fetch, in order; a page that gives several next pages lists them all.
    std::vector<RequestDescription> pages{std::move(*first)};
    std::set<std::string> seen{pages.front().url};
    std::vector<ChapterLink> chapters;
    // The size is read again on each round, since the body appends the next pages it finds.
    for (size_t at = 0; at < pages.size(); ++at) {
        // `at` counts from 0, so kMaxTocPages pages are read and one more is refused. The call
        // then fails as a whole instead of returning a list cut short.
        if (at == static_cast<size_t>(kMaxTocPages)) {
            return Unexpected(PageLimit("ruleToc.nextTocUrl", kMaxTocPages, pages[at].url));
        }
        // The page in hand stands in for the first request alone and is moved out, so it cannot be
        // used again.
        RunResult<FetchedPage> fetched = at == 0 && bookPage
                                             ? RunResult<FetchedPage>(std::move(*bookPage))
                                             : call.Fetch(pages[at]);
        if (!fetched) {
            return Unexpected(std::move(fetched).error());
        }
        const std::string& pageUrl = fetched->url;
        const Item root = fetched->page.Root();
        RunResult<std::vector<Item>> items =
            call.Elements("ruleToc.chapterList", list, root, pageUrl);
        if (!items) {
            return Unexpected(std::move(items).error());
        }
        for (const Item& item : *items) {
            RunResult<std::string> title = call.String("ruleToc.chapterName", name, item, pageUrl);
            if (!title) {
                return Unexpected(std::move(title).error());
            }
            RunResult<std::string> link = call.String("ruleToc.chapterUrl", url, item, pageUrl);
            if (!link) {
                return Unexpected(std::move(link).error());
            }
            // A chapter without an address of its own is read from the list page, as the
            // format has it.
            chapters.push_back({std::string(Trimmed(*title)),
                                IsBlank(*link) ? pageUrl : AbsoluteLink(*link, pageUrl)});
        }
        RunResult<std::vector<std::string>> nexts =
            call.Strings("ruleToc.nextTocUrl", next, root, pageUrl);
        if (!nexts) {
            return Unexpected(std::move(nexts).error());
        }
        // Next links are relative to the page that gave them, not to the first page or the base
        // address.
        for (const std::string& value : *nexts) {
            RunResult<RequestDescription> request = call.Describe(value, pageUrl);
            if (!request) {
                return Unexpected(std::move(request).error());
            }
            // A page is queued the first time its address appears. If page 1 gives 2 and 3, and
            // page 2 gives 1 and 3, the second adds nothing, so the queue stays at three and the
            // walk ends.
            if (seen.insert(request->url).second) {
                pages.push_back(std::move(*request));
            }
        }
    }
    return chapters;
}

// Follows a chapter across its pages one at a time, joins their text, and then applies the
// replacement and the paragraph layout to the whole.
RunResult<std::string> SourceRunner::ChapterText(std::string_view chapterUrl,
                                                 std::string_view nextChapterUrl, StopToken stop) {
    Call call(*this, std::move(stop), {});
    const ContentRules& rules = source_.content;
    Rule content, next, replace;
    if (std::optional<RunFailure> failed = call.Parse({
            {"ruleContent.content", rules.content, content},
            {"ruleContent.nextContentUrl", rules.nextContentUrl, next},
            {"ruleContent.replaceRegex", rules.replaceRegex, replace},
        })) {
        return Unexpected(std::move(*failed));
    }
    RunResult<RequestDescription> request = call.Describe(chapterUrl, baseUrl_);
    if (!request) {
        return Unexpected(std::move(request).error());
    }
    // Addresses that must not be followed, beginning with the chapter's own first page, so links
    // that lead back end the walk.
    std::set<std::string> seen{request->url};
    if (!IsBlank(nextChapterUrl)) {
        // The next chapter's first page ends this chapter's pages.
        RunResult<RequestDescription> nextChapter = call.Describe(nextChapterUrl, baseUrl_);
        // A next chapter that cannot be described is passed over: its address serves here as a
        // stop mark and is not fetched.
        if (nextChapter) {
            seen.insert(nextChapter->url);
        }
    }
    std::string joined;
    for (int pages = 0;; ++pages) {
        // Tested before the fetch, so kMaxContentPages pages are allowed. Text already joined is
        // dropped, and the failure names the page not fetched.
        if (pages == kMaxContentPages) {
            return Unexpected(
                PageLimit("ruleContent.nextContentUrl", kMaxContentPages, request->url));
        }
        RunResult<FetchedPage> fetched = call.Fetch(*request);
        if (!fetched) {
            return Unexpected(std::move(fetched).error());
        }
        const std::string& pageUrl = fetched->url;
        const Item root = fetched->page.Root();
        Expected<std::string, RuleError> text = GetContent(content, root, call.env);
        if (!text) {
            return Unexpected(RuleFailed("ruleContent.content", text.error(), pageUrl));
        }
        // The break goes between pages, so "a" and "b" become "a\nb". An empty first page leaves
        // no blank line at the start.
        if (!joined.empty()) {
            joined += '\n';
        }
        joined += *text;
        RunResult<std::vector<std::string>> nexts =
            call.Strings("ruleContent.nextContentUrl", next, root, pageUrl);
        if (!nexts) {
            return Unexpected(std::move(nexts).error());
        }
        std::optional<RequestDescription> following;
        for (const std::string& value : *nexts) {
            RunResult<RequestDescription> described = call.Describe(value, pageUrl);
            if (!described) {
                return Unexpected(std::move(described).error());
            }
            // Takes the first link not yet seen and leaves the rest undescribed, unlike
            // ReadChapters, which queues them all. If the links are [page 1, page 3] and page 1
            // was read, page 3 follows.
            if (seen.insert(described->url).second) {
                following = std::move(*described);
                break;
            }
        }
        // Reached with no links at all, or with links that were all seen, including the one to the
        // next chapter.
        if (!following) {
            break;
        }
        request = std::move(*following);
    }
    // Applied once after the last page, so a pattern can match text that runs across a page break.
    if (!replace.empty()) {
        Expected<std::string, RuleError> replaced =
            ReplaceInText(replace, std::move(joined), call.env);
        if (!replaced) {
            // `request` is still the last page fetched, since the loop ends before replacing it.
            return Unexpected(
                RuleFailed("ruleContent.replaceRegex", replaced.error(), request->url));
        }
        joined = std::move(*replaced);
    }
    // Comes last, so the paragraphs are made from the text as the replacement left it.
    return Paragraphs(joined);
}

}  // namespace vazoz::rules

#include "catalogue/source_test_report.h"

#include <chrono>
#include <vector>

#include "sites/rules/model/concurrent_rate.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/run/source_runner.h"
#include "sites/rules/store/source_usability.h"
#include "text/one_line_field.h"

namespace vazoz {
namespace {

using Clock = std::chrono::steady_clock;
using rules::RunResult;

// How many values of a rule the report shows.
constexpr size_t kShownValues = 3;

std::string MethodName(rules::HttpMethod method) {
    return method == rules::HttpMethod::kPost ? "POST" : "GET";
}

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class Report {
  public:
    explicit Report(const ReportLine& line) : line_(line) {}

    void Line(const std::string& text) const { line_(text); }

    // One rule's values over the items it ran on: how many gave something, and the first few.
    void Rule(std::string_view field, const std::vector<std::string>& values) const {
        std::vector<std::string> given;
        for (const std::string& value : values) {
            if (!value.empty()) {
                given.push_back(value);
            }
        }
        std::string text = "  " + std::string(field) + "：" + std::to_string(given.size());
        for (size_t i = 0; i < given.size() && i < kShownValues; ++i) {
            text += (i == 0 ? "：" : " | ") + OneLineField(given[i]);
        }
        Line(text);
    }

  private:
    const ReportLine& line_;
};

// Starts a step: its title, then a line for every page it fetches (the runner's log).
class Step {
  public:
    Step(const Report& report, const std::string& title) : report_(report) { report_.Line(title); }

    // The step's end: its time, and the failure when there is one. True when it gave a value.
    template <typename T>
    bool End(const RunResult<T>& result) const {
        report_.Line("  用时 " + std::to_string(MillisecondsSince(start_)) + " ms");
        if (!result) {
            report_.Line("  失败：" + OneLineField(rules::RunFailureText(result.error())));
        }
        return result.has_value();
    }

  private:
    const Report& report_;
    Clock::time_point start_ = Clock::now();
};

bool RunSteps(rules::SourceRunner& runner, const std::string& word, const Report& report,
              StopToken stop) {
    using rules::SearchHit;
    const Step search(report, "搜索：" + OneLineField(word));
    const RunResult<std::vector<SearchHit>> hits = runner.Search(word, stop);
    if (!search.End(hits)) {
        return false;
    }
    auto column = [&](std::string SearchHit::*member) {
        std::vector<std::string> values;
        for (const SearchHit& hit : *hits) {
            values.push_back(hit.*member);
        }
        return values;
    };
    report.Line("  ruleSearch.bookList：" + std::to_string(hits->size()));
    report.Rule("ruleSearch.name", column(&SearchHit::name));
    report.Rule("ruleSearch.author", column(&SearchHit::author));
    report.Rule("ruleSearch.kind", column(&SearchHit::kind));
    report.Rule("ruleSearch.lastChapter", column(&SearchHit::lastChapter));
    report.Rule("ruleSearch.intro", column(&SearchHit::intro));
    report.Rule("ruleSearch.coverUrl", column(&SearchHit::coverUrl));
    report.Rule("ruleSearch.bookUrl", column(&SearchHit::bookUrl));
    report.Rule("ruleSearch.wordCount", column(&SearchHit::wordCount));
    if (hits->empty()) {
        return false;
    }

    // The first hit is read on with what it put itself, not what the hits after it put.
    runner.SetVariables(hits->front().variables);
    const Step details(report, "详情：" + OneLineField(hits->front().bookUrl));
    const RunResult<rules::BookDetails> book = runner.Details(hits->front().bookUrl, stop);
    if (!details.End(book)) {
        return false;
    }
    report.Rule("ruleBookInfo.name", {book->name});
    report.Rule("ruleBookInfo.author", {book->author});
    report.Rule("ruleBookInfo.kind", {book->kind});
    report.Rule("ruleBookInfo.lastChapter", {book->lastChapter});
    report.Rule("ruleBookInfo.intro", {book->intro});
    report.Rule("ruleBookInfo.coverUrl", {book->coverUrl});
    report.Rule("ruleBookInfo.tocUrl", {book->tocUrl});

    const Step toc(report, "目录：" + OneLineField(book->tocUrl));
    const RunResult<std::vector<rules::ChapterLink>> chapters = runner.Chapters(book->tocUrl, stop);
    if (!toc.End(chapters)) {
        return false;
    }
    std::vector<std::string> names, urls;
    for (const rules::ChapterLink& chapter : *chapters) {
        names.push_back(chapter.name);
        urls.push_back(chapter.url);
    }
    report.Line("  ruleToc.chapterList：" + std::to_string(chapters->size()));
    report.Rule("ruleToc.chapterName", names);
    report.Rule("ruleToc.chapterUrl", urls);
    if (chapters->empty()) {
        return false;
    }

    const rules::ChapterLink& first = chapters->front();
    const Step content(report,
                       "正文：" + OneLineField(first.name) + "\t" + OneLineField(first.url));
    const RunResult<std::string> text =
        runner.ChapterText(first.url, chapters->size() > 1 ? (*chapters)[1].url : "", stop);
    if (!content.End(text)) {
        return false;
    }
    std::vector<std::string> paragraphs;
    for (size_t from = 0; from < text->size();) {
        const size_t end = text->find("\r\n", from);
        paragraphs.push_back(text->substr(from, end - from));
        from = end == std::string::npos ? text->size() : end + 2;
    }
    report.Rule("ruleContent.content", paragraphs);
    return !paragraphs.empty();
}

}  // namespace

const rules::RuleSource* FindTestedSource(const rules::SourceStore& store, std::string_view name) {
    for (const rules::RuleSource* source : store.Sources()) {
        if (source->name == name) {
            return source;
        }
    }
    return store.Find(name);
}

bool WriteSourceTestReport(const rules::RuleSource& source, const std::string& word,
                           const ReportLine& line, StopToken stop) {
    const Report report(line);
    report.Line("书源：" + OneLineField(source.name) + '\t' + OneLineField(source.url));
    // The pace is said only of a source that sets one, so that the report of others stays as
    // it was.
    if (!rules::IsBlank(source.concurrentRate)) {
        const rules::ConcurrentRate rate = rules::ReadConcurrentRate(source.concurrentRate);
        report.Line("速率：" + rules::PaceText(rate) +
                    (rate.malformed
                         ? "（concurrentRate 无效：" + OneLineField(source.concurrentRate) + "）"
                         : std::string()));
    }
    // A source that cannot be used here is not asked anything: the report says why.
    const rules::Usability usability = rules::CheckSource(source);
    if (!usability.Usable()) {
        report.Line(rules::StatusText(usability));
        for (const std::string& unsupported : rules::UnsupportedLines(source, usability)) {
            report.Line(unsupported);
        }
        return false;
    }
    rules::SourceRunner runner(source);
    runner.SetScriptLog([&report](const std::string& text) { report.Line("  " + text); });
    runner.SetFetchLog([&report](const rules::FetchNote& note) {
        report.Line("  " + MethodName(note.method) + ' ' + OneLineField(note.url) + "（" +
                    std::to_string(note.time.count()) + " ms" + (note.arrived ? "" : "，未取到") +
                    "）");
    });
    return RunSteps(runner, word, report, stop);
}

}  // namespace vazoz

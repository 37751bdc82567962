// vazoz-cli source test NAME WORD: runs one rule source step by step (search, the first hit's
// book page, its chapter list, its first chapter) and shows what each page and rule gave, so
// that a person who writes a source sees where it goes wrong.
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/interrupt_watcher.h"
#include "cli/source_subcommand.h"
#include "cli/terminal_text.h"
#include "cli/usage.h"
#include "sites/rules/page_charset.h"
#include "sites/rules/source_runner.h"
#include "sites/rules/source_store.h"

namespace vazoz::cli {
namespace {

using Clock = std::chrono::steady_clock;
using rules::RunFailure;
using rules::RunResult;

// How many values of a rule the report shows.
constexpr size_t kShownValues = 3;

std::string MethodName(rules::HttpMethod method) {
    return method == rules::HttpMethod::kPost ? "POST" : "GET";
}

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// One rule's values over the items it ran on: how many gave something, and the first few.
void PrintRule(std::string_view field, const std::vector<std::string>& values) {
    std::vector<std::string> given;
    for (const std::string& value : values) {
        if (!value.empty()) {
            given.push_back(value);
        }
    }
    std::cout << "  " << field << "：" << given.size();
    for (size_t i = 0; i < given.size() && i < kShownValues; ++i) {
        std::cout << (i == 0 ? "：" : " | ") << OneLineField(given[i]);
    }
    std::cout << '\n';
}

// Starts a step: its title, then a line for every page it fetches (the runner's log).
struct Step {
    Clock::time_point start = Clock::now();

    explicit Step(std::string_view title) { std::cout << title << '\n'; }

    // The step's end: its time, and the failure when there is one. True when it gave a value.
    template <typename T>
    bool End(const RunResult<T>& result) const {
        std::cout << "  用时 " << MillisecondsSince(start) << " ms\n";
        if (!result) {
            std::cout << "  失败：" << OneLineField(rules::RunFailureText(result.error())) << '\n';
        }
        return result.has_value();
    }
};

const rules::RuleSource* FindByName(const rules::SourceStore& store, std::string_view name) {
    for (const rules::RuleSource* source : store.Sources()) {
        if (source->name == name) {
            return source;
        }
    }
    return store.Find(name);  // a source may also be named by its bookSourceUrl
}

// The steps, each on what the one before gave; false as soon as one gives nothing.
bool RunSteps(rules::SourceRunner& runner, const std::string& word, StopToken stop) {
    using rules::SearchHit;
    Step search("搜索：" + OneLineField(word));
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
    std::cout << "  ruleSearch.bookList：" << hits->size() << '\n';
    PrintRule("ruleSearch.name", column(&SearchHit::name));
    PrintRule("ruleSearch.author", column(&SearchHit::author));
    PrintRule("ruleSearch.kind", column(&SearchHit::kind));
    PrintRule("ruleSearch.lastChapter", column(&SearchHit::lastChapter));
    PrintRule("ruleSearch.intro", column(&SearchHit::intro));
    PrintRule("ruleSearch.coverUrl", column(&SearchHit::coverUrl));
    PrintRule("ruleSearch.bookUrl", column(&SearchHit::bookUrl));
    PrintRule("ruleSearch.wordCount", column(&SearchHit::wordCount));
    if (hits->empty()) {
        return false;
    }

    Step details("详情：" + OneLineField(hits->front().bookUrl));
    const RunResult<rules::BookDetails> book = runner.Details(hits->front().bookUrl, stop);
    if (!details.End(book)) {
        return false;
    }
    PrintRule("ruleBookInfo.name", {book->name});
    PrintRule("ruleBookInfo.author", {book->author});
    PrintRule("ruleBookInfo.kind", {book->kind});
    PrintRule("ruleBookInfo.lastChapter", {book->lastChapter});
    PrintRule("ruleBookInfo.intro", {book->intro});
    PrintRule("ruleBookInfo.coverUrl", {book->coverUrl});
    PrintRule("ruleBookInfo.tocUrl", {book->tocUrl});

    Step toc("目录：" + OneLineField(book->tocUrl));
    const RunResult<std::vector<rules::ChapterLink>> chapters = runner.Chapters(book->tocUrl, stop);
    if (!toc.End(chapters)) {
        return false;
    }
    std::vector<std::string> names, urls;
    for (const rules::ChapterLink& chapter : *chapters) {
        names.push_back(chapter.name);
        urls.push_back(chapter.url);
    }
    std::cout << "  ruleToc.chapterList：" << chapters->size() << '\n';
    PrintRule("ruleToc.chapterName", names);
    PrintRule("ruleToc.chapterUrl", urls);
    if (chapters->empty()) {
        return false;
    }

    const rules::ChapterLink& first = chapters->front();
    Step content("正文：" + OneLineField(first.name) + "\t" + OneLineField(first.url));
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
    PrintRule("ruleContent.content", paragraphs);
    return !paragraphs.empty();
}

int RunSourceTest(const CliCommand& self, std::span<const std::string> args) {
    if (args.size() != 2) {
        return WrongCall(self, "需要书源名和关键字 / expected a source's name and a word");
    }
    const std::string& name = args[0];
    const std::string& word = args[1];
    if (!rules::IsUtf8(name) || !rules::IsUtf8(word) || word.empty()) {
        return WrongCall(
            self, "书源名和关键字须为 UTF-8 文字 / the name and the word must be UTF-8 text");
    }
    rules::SourceStore store(rules::SourceFolder());
    for (const std::string& problem : store.Load()) {
        std::cerr << problem << '\n';
    }
    const rules::RuleSource* source = FindByName(store, name);
    if (source == nullptr) {
        std::cerr << "没有这个书源：" << OneLineField(name) << '\n';
        return kExitFailed;
    }
    std::cout << "书源：" << OneLineField(source->name) << '\t' << OneLineField(source->url)
              << '\n';
    rules::SourceRunner runner(*source);
    runner.SetFetchLog([](const rules::FetchNote& note) {
        std::cout << "  " << MethodName(note.method) << ' ' << OneLineField(note.url) << "（"
                  << note.time.count() << " ms" << (note.arrived ? "" : "，未取到") << "）\n";
    });
    StopSource stop;
    InterruptWatcher watcher([&stop] { stop.request_stop(); });
    const bool whole = RunSteps(runner, word, stop.get_token());
    if (watcher.Interrupted()) {
        return kExitInterrupted;
    }
    return whole ? kExitOk : kExitFailed;
}

}  // namespace

const SourceSubcommand kSourceTest{"test", RunSourceTest};

}  // namespace vazoz::cli

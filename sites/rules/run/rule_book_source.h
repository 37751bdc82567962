// A rule source as one of the program's sites: searched, described, listed and read through
// the interface every site implements, so that downloads, updates, the shelf and the books
// take it as they take the built-in sites. The rules' UTF-8 texts become the program's text
// whole (Utf8ToWholeText): a title with an emoji reaches a UTF-8 or EPUB book as it is.
//
// One object is shared by every thread of a job; each call runs a runner of its own over the
// source compiled once, with the novel's variables.
#pragma once

#include <chrono>
#include <mutex>

#include "sites/book_source.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/run/compiled_source.h"
#include "sites/rules/run/source_runner.h"

namespace vazoz::rules {

class RuleBookSource final : public BookSource {
  public:
    // `source` as the engine runs it (RunnableSource). Each call (a search, a novel's details,
    // its whole chapter list, a chapter of several pages) ends within `callTimeout`, the
    // source's time-out (书源超时秒数), in searches and downloads alike; a call that uses it up
    // is not asked again.
    explicit RuleBookSource(RuleSource source,
                            std::chrono::milliseconds callTimeout = kSourceCallTimeout);

    const RuleSource& rules() const { return source_; }

    const Text& Name() const override { return name_; }
    std::string_view SettingsKey() const override { return {}; }
    const Text& Host(const SiteSettings&) const override { return url_; }
    const Text& SourceUrl() const override { return url_; }

    // Any word: the source's search key is written in the charset its rules name.
    bool Searches(std::string_view) const override { return true; }
    bool Enabled() const override { return source_.enabled; }
    bool MarkedBroken() const override;
    // Every hit the source returns, whatever its title; a failure is the source's own, with
    // its reason as the source's report reads it.
    Expected<SearchHits, SearchFailure> Search(std::string_view word, const SiteSettings& sites,
                                               StopToken stop) const override;
    Expected<vazoz::BookDetails, SiteFailure> Details(const Text& url, PageFetcher& fetcher,
                                                      StopToken stop) const override;

    // What the search put for the hit of the novel at `novelUrl`, when this process searched it.
    VariableValues HitVariables(const Text& novelUrl) const override;
    // The book page, then every page of its chapter list. A list the rules leave empty, like
    // every failure that is not the network's, is a content fault naming its rule.
    Expected<vazoz::ChapterList, PageFault> ChapterList(PageFetcher& fetcher, const Text& novelUrl,
                                                        const SiteSettings& sites,
                                                        NovelVariables& variables,
                                                        StopToken stop) const override;
    // Every page of the chapter, joined into its paragraphs; an empty text is a content fault.
    Expected<Text, PageFault> ChapterText(PageFetcher& fetcher, const Text& url,
                                          const Text& nextChapterUrl, NovelVariables& variables,
                                          StopToken stop) const override;

  private:
    const SharedSource& Compiled() const;

    RuleSource source_;
    // Checked and parsed once, on first use, for every call of every thread.
    mutable std::once_flag compiling_;
    mutable SharedSource compiled_;
    Text name_;
    Text url_;
    std::chrono::milliseconds callTimeout_;
};

}  // namespace vazoz::rules

#include "catalogue/search.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "base/bounded_pool.h"
#include "catalogue/result_rows.h"
#include "catalogue/search_word.h"

namespace vazoz {
namespace {

// What one source's search gave, its rows whole (a latest chapter that only the novel's own
// page names read from it).
struct Answer {
    bool holdsTitle = false;
    std::vector<ResultRow> rows;  // without their index
    std::optional<SearchFailure> failure;
    std::vector<SiteFailure> pageFailures;  // of novel pages asked for a latest chapter
};

Answer Ask(const BookSource& source, std::string_view word, const SiteSettings& sites,
           const StopToken& stop) {
    Answer answer;
    Expected<SearchHits, SearchFailure> hits = source.Search(word, sites, stop);
    if (!hits) {
        answer.failure = std::move(hits).error();
        return answer;
    }
    answer.holdsTitle = hits->holdsTitle;
    answer.rows.reserve(hits->hits.size());
    for (const SearchHit& hit : hits->hits) {
        ResultRow row{{}, hit.title, hit.author, hit.latestChapter, hit.url, source.Name()};
        if (hit.latestChapterOnNovelPage) {
            Expected<Text, SiteFailure> latest = source.LatestChapter(hit, stop);
            if (!latest) {
                answer.pageFailures.push_back(latest.error());
            }
            row.latestChapter = std::move(latest).value_or(Text());
        }
        answer.rows.push_back(std::move(row));
    }
    return answer;
}

// Tells the answers in the scope's order for its first sources and as they end for the rest,
// one at a time.
class Teller {
  public:
    Teller(const SearchScope& scope, SearchSink& sink)
        : scope_(scope), sink_(sink), answers_(scope.sources.size()) {}

    void Answered(std::size_t place, Answer answer) {
        const std::lock_guard lock(mutex_);
        if (place >= scope_.inOrder) {
            if (inOrderLeft() == 0) {
                Tell(place, answer);
            } else {
                answers_[place] = std::move(answer);
                held_.push_back(place);
            }
            return;
        }
        answers_[place] = std::move(answer);
        if (++inOrderDone_ == scope_.inOrder) {
            TellInOrder();
            for (const std::size_t later : held_) {
                Tell(later, *answers_[later]);
            }
            held_.clear();
        }
    }

    SearchResult Result() && {
        result_.outcome = found_                     ? SearchOutcome::kFound
                          : result_.failures.empty() ? SearchOutcome::kNotFound
                                                     : SearchOutcome::kFailed;
        return std::move(result_);
    }

  private:
    std::size_t inOrderLeft() const { return scope_.inOrder - inOrderDone_; }

    // Their search pages' failures from the last to the first, as they were always asked;
    // then each one's rows and the failures of its novel pages.
    void TellInOrder() {
        for (std::size_t place = scope_.inOrder; place-- > 0;) {
            if (answers_[place]->failure) {
                Fail(*answers_[place]->failure);
            }
        }
        for (std::size_t place = 0; place < scope_.inOrder; ++place) {
            TellRows(place, *answers_[place]);
        }
        sink_.LeadingTold();
    }

    void Tell(std::size_t place, Answer& answer) {
        if (answer.failure) {
            Fail(*answer.failure);
        }
        TellRows(place, answer);
    }

    void TellRows(std::size_t place, Answer& answer) {
        if (answer.holdsTitle) {
            found_ = true;
            for (ResultRow& row : answer.rows) {
                row.index = IntToText(++result_.rows);
            }
            sink_.Rows(place, answer.rows);
        }
        for (const SiteFailure& failure : answer.pageFailures) {
            Fail(failure);
        }
        answer.rows = {};
    }

    void Fail(const SearchFailure& failure) {
        if (std::find(result_.failures.begin(), result_.failures.end(), failure) ==
            result_.failures.end()) {
            result_.failures.push_back(failure);
            sink_.Failed(failure);
        }
    }

    const SearchScope& scope_;
    SearchSink& sink_;
    std::mutex mutex_;
    std::vector<std::optional<Answer>> answers_;
    std::vector<std::size_t> held_;  // answers of the others that ended before the first ones
    std::size_t inOrderDone_ = 0;
    bool found_ = false;
    SearchResult result_;
};

}  // namespace

SearchScope EverySource(SourceSnapshot snapshot, bool withBroken) {
    SearchScope scope;
    const std::span<const BookSource* const> sources = snapshot->Sources();
    scope.sources.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const BookSource* source = sources[i];
        if (!source->Enabled()) {
            continue;
        }
        if (source->MarkedBroken() && !withBroken) {
            ++scope.skipped;
            continue;
        }
        scope.sources.push_back(source);
        if (i < snapshot->BuiltInCount()) {
            ++scope.inOrder;
        }
    }
    scope.snapshot = std::move(snapshot);
    return scope;
}

SearchScope OneSource(const SourceRef& source) {
    SearchScope scope;
    // The source holds its snapshot; the scope holds it through the source.
    scope.snapshot = SourceSnapshot(source, nullptr);
    scope.sources.push_back(source.get());
    scope.inOrder = 1;
    return scope;
}

SearchResult SearchSources(const SearchScope& scope, std::string_view word,
                           const SiteSettings& sites, SearchSink& sink, int inFlight,
                           StopToken stop) {
    if (!SearchWordFits(word)) {
        return SearchResult{SearchOutcome::kWordTooLong, {}, 0, scope.skipped};
    }
    // A source that cannot be asked the word is left out, as if it had answered nothing.
    SearchScope asked;
    for (std::size_t i = 0; i < scope.sources.size(); ++i) {
        if (scope.sources[i]->Searches(word)) {
            asked.sources.push_back(scope.sources[i]);
            asked.inOrder += i < scope.inOrder ? 1 : 0;
        }
    }
    Teller teller(asked, sink);
    if (asked.inOrder == 0) {
        sink.LeadingTold();
    }
    RunOnBoundedPool(
        asked.sources.size(), inFlight,
        [&](std::size_t i) {
            Answer answer = Ask(*asked.sources[i], word, sites, stop);
            if (!stop.stop_requested()) {
                teller.Answered(i, std::move(answer));
            }
        },
        stop);
    SearchResult result = std::move(teller).Result();
    result.skipped = scope.skipped;
    return result;
}

void TableSearchSink::Rows(std::size_t, std::span<const ResultRow> rows) {
    table_.SetGridVisible(true);
    for (const ResultRow& row : rows) {
        AppendResultRow(table_, row);
    }
}

SearchResult RunSearch(std::string_view word, ResultTable& table, const SiteSettings& sites,
                       StopToken stop) {
    TableSearchSink sink(table);
    return SearchSources(EverySource(SourcesInUse()), word, sites, sink,
                         LoadSourceSearchSettings().inFlight, std::move(stop));
}

}  // namespace vazoz

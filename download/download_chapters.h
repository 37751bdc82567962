// Reading one novel's chapter list, then its chapters, each retried until it arrives whole.
#pragma once

#include <chrono>
#include <functional>
#include <variant>
#include <vector>

#include "download/download_environment.h"
#include "download/download_sink.h"
#include "download/download_tuning.h"
#include "download/page_retry.h"
#include "net/page_fetcher.h"
#include "net/stop.h"
#include "sites/book_source.h"
#include "text/run_outcome.h"

namespace vazoz {

// The chapter list, or why it did not come.
using ListFetch = RunOutcome<ChapterList, PageFault>;

// The chapter list of the novel at `url` from its source, asked again as `tuning` says while
// its fault is a page fault (see PageFault). For no
// site (a row of a site the program does not know) nothing is requested and the list is empty.
// `variables` are the novel's (see NovelVariables).
ListFetch FetchChapterList(const BookSource* source, const Text& url, NovelVariables& variables,
                           PageFetcher& fetcher, const DownloadEnvironment& env,
                           const DownloadTuning& tuning, const StopToken& stop);

// One complete chapter, handed on in list order: keep it (write the record, report it) and say
// whether that worked. `position` counts from 0.
using ChapterKeeper = std::function<bool(int position, const Text& title, const Text& cleanText)>;

// The keeper refused a chapter; it knows why itself.
struct ChapterRefused {
    bool operator==(const ChapterRefused&) const = default;
};

// Why the chapters stopped short of the list's end: a chapter that did not arrive after its
// retries, or one the keeper refused. Nothing after that chapter was kept.
using ChapterFault = std::variant<PageFault, ChapterRefused>;

// Done with the number of chapters kept (all of them); failed with its cause; stopped when a
// stop request came (nothing was kept or reported after it).
using ChaptersEnd = RunOutcome<int, ChapterFault>;

// The download waits, so what the keeper holds back (rows it commits in groups) had better be
// done now: `run` runs on the calling thread, where the keeper runs, before a retry's wait on
// that thread (one chapter at a time) and whenever that thread has waited `after` for the next
// chapter (more at once, where the retries wait on the workers).
struct KeeperPause {
    std::function<void()> run;
    std::chrono::milliseconds after{0};
};

// Work for one of the download's connections beside its chapters (the requests of a book's
// details), given that connection's fetcher.
using BesideChapters = std::function<void(PageFetcher& fetcher)>;

// Fetches every chapter of `chapters` with one worker per fetcher (at most that many pages in
// flight, and twice that many held) and hands each to `keep` in list order as soon as it and
// all before it are complete. A chapter whose source gives a page fault is asked again as
// `tuning` says; a content fault fails it at once. With tuning.showChapters each retry is
// logged ("章节：<title> 重试（<reason>）"); a chapter that fails is always logged
// ("章节：<title> 下载失败（<reason>）").
//
// `beside`, when given, is done once on one worker's fetcher while the chapters download (see
// BesidePages::aside): its requests count among those in flight, and however the chapters end
// it has ended when this returns. `pause` is run as KeeperPause says.
ChaptersEnd DownloadChapters(const BookSource& source, NovelVariables& variables,
                             const ChapterList& chapters, std::vector<PageFetcher>& fetchers,
                             DownloadSink& sink, const DownloadTuning& tuning,
                             const ChapterKeeper& keep, const StopToken& stop,
                             const BesideChapters& beside = {}, const KeeperPause& pause = {});

}  // namespace vazoz

// The loopback stand-in of the web sites the program reads: the ranking site, the two novel
// sites ("笔趣阁" = site A, "乐文" = site B) with their search services, book pages, chapter
// lists, chapter pages and covers, the update page and the connection-check page, all served by
// ONE HTTP server on 127.0.0.1. Every host setting points at that server, so pages are told
// apart by their paths alone.
//
// The catalogue is generated from a seed and sizes; everything a test needs to expect (titles,
// addresses, chapter records, rows of the result table) comes from the same generator that
// serves the pages, so tests never copy expected results.
//
// Every `Text` below is GBK (code page 936), the program's own encoding, unless it says UTF-8.
//
// Beside them, on the same server, the rule-only sites (rule_sites.h): novel sites that the
// program reads only through book-source files, with their own manifest in UTF-8.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testsites/rule_sites.h"
#include "text/text.h"

namespace vazoz::testsites {

enum class Site { A, B };  // A: "笔趣阁", B: "乐文"
enum class CoverKind { Jpeg, Png, None };

// The display name of a site as the result table's hidden source column holds it (GBK).
const Text& SiteName(Site site);

struct StandInOptions {
    std::uint64_t seed = 1;
    int novels = 24;    // ordinary novels, on top of the named hard cases
    int chapters = 12;  // chapters per novel (the hard-case novels have at least 3)
    int rankingPages = 3;
    int rankingRowsPerPage = 20;
    int port = 0;  // 0: any free port
    Text updateVersion = "1.0";
    // The round trip of a distant site: a new connection waits this long before its first
    // answer and every answer waits this long more, so a new connection costs two round trips
    // and a kept one costs one.
    std::chrono::milliseconds rtt{0};
};

// The named hard cases of the catalogue.
enum class HardCase {
    OnBothSites,             // one site A novel and two site B novels share the title
    OnlyInsideLongerTitles,  // SearchWord() occurs only inside longer titles, on both sites
    CaseDiffers,         // SearchWord() differs from a title (on both sites) in letter case only
    ListedSeveralTimes,  // three site A novels share the title; Novel() is the first listed
    TrickyChaptersA,     // site A novel whose chapters 1..3 are the TrickyChapter cases
    TrickyChaptersB,     // the same on site B
    LongSynopsis,        // site B synopsis with more than 20 "<br />" and "&nbsp;" runs
    NoCover,             // site B novel whose cover address answers the not-found page
    SlashInTitle,        // a title holding "/"
    SynopsisEntities,    // site A synopsis holding HTML entities, shown as they are
};

struct ChapterInfo {
    int number = 0;  // 1-based position in the chapter list
    Text title;      // as the chapter list shows it
    Text url;        // as the program fetches it (site A: "127.0.0.1:PORT/<link>", no scheme)
    Text record;     // exactly what the download writes: title "\r\n\r\n" cleaned text "\r\n"

    bool operator==(const ChapterInfo&) const = default;
};

struct NovelInfo {
    int index = 0;  // position in StandIn::Novels()
    Site site = Site::A;
    std::optional<HardCase> hardCase;  // none for the ordinary novels
    Text source;                       // SiteName(site)
    Text title;
    Text author;  // the bare name, as the ranking list shows it
    // As the result table holds it and the ranking pages link it (site B: the "45xs" address,
    // ending with "/").
    Text url;
    Text searchLink;     // as the site's search page shows it (site B: written with "lewenwu")
    Text bookPageUrl;    // the page the details window reads (site B: "/book/<last 6 bytes>/...")
    Text latestChapter;  // the last chapter's title
    Text synopsis;       // as the details window shows it
    CoverKind cover = CoverKind::Jpeg;
    Text coverUrl;
    Bytes coverBytes;  // the picture served at coverUrl; empty for CoverKind::None
    int chapterCount = 0;
};

// One row of the result table as the ranking list or the search must write it.
struct ExpectedRow {
    Text index;  // "1", "2", ...
    Text title;
    // Search rows: as cut from the search page, "作者：" + name, and for site B with the
    // carriage return the cut leaves at its end.
    Text author;
    Text latestChapter;
    Text url;
    Text source;

    bool operator==(const ExpectedRow&) const = default;
};

// Chapter numbers of the tricky chapters in the TrickyChapters novels.
enum TrickyChapter : int {
    kManyNbspRuns = 1,     // more than 100 runs of "&nbsp;&nbsp;&nbsp;&nbsp;"
    kComparisonSigns = 2,  // "a < b and c > d" between two tags
    kLoneLessThan = 3,     // a "<" with no ">" anywhere after it
};
// (Every site A chapter holds "readx();".)

// What a faulty address does instead of (or on top of) its normal answer. Faults combine: the
// delay comes first, then a reset, else the body (status/body, oversized, garbage, markerless,
// or the normal page), sent with a stall in its middle when stall is set.
struct Fault {
    std::chrono::milliseconds delay{0};  // wait before answering
    std::chrono::milliseconds stall{0};  // send half the body, wait, then send the rest
    bool reset = false;                  // reset the connection (TCP RST) without answering
    int status = 0;                      // with body: answer this status and body instead
    std::string body;
    std::size_t oversizedBytes = 0;  // the page, padded after its end to this many bytes
    std::size_t garbageBytes = 0;    // answer this many seeded random bytes (zero bytes included)
    bool withoutMarkers = false;     // answer a plain page of the site holding none of its markers
    int retryAfterSeconds = -1;      // with status: sent as "Retry-After" when 0 or more
    bool cutShort = false;           // half the body goes out, then the connection closes
    bool chunked = false;  // the body goes out in chunks (cut short: without its last chunk)
    // The body goes out one byte at a time, this long after the one before: slow enough to
    // last for ever, fast enough never to count as a silent server.
    std::chrono::milliseconds drip{0};
    std::size_t headerBytes = 0;  // header lines of about this many bytes in all come first
    // The fault holds for the first this-many requests of its address, then the address answers
    // normally again; 0: for every request.
    int firstRequests = 0;
    std::string location;  // with status: sent as "Location" (a redirect)

    static Fault Delay(std::chrono::milliseconds d);
    static Fault Stall(std::chrono::milliseconds s);
    static Fault Reset();
    static Fault Status(int status, std::string body);
    static Fault Oversized(std::size_t bytes);
    static Fault Garbage(std::size_t bytes);
    static Fault WithoutMarkers();
    // Fewer bytes than its Content-Length announces, then the connection closes.
    static Fault ShortBody();
    // A chunked body that breaks off before its last chunk.
    static Fault BrokenChunks();
    // The page, one byte every `interval`.
    static Fault Drip(std::chrono::milliseconds interval);
    // The page after a header block of about `bytes`.
    static Fault HugeHeader(std::size_t bytes);
    // A 302 to `location` (a path or an address).
    static Fault Redirect(std::string location);

    // The same fault, for the first `count` requests only.
    Fault FirstRequests(int count) const;
    // The same fault, its status sent with "Retry-After: <seconds>".
    Fault WithRetryAfter(int seconds) const;
    // The same fault, its body sent in chunks with no Content-Length (an oversized page then
    // streams without announcing its size).
    Fault Chunked() const;
};

struct LoggedRequest {
    Text method;
    // Path and query, exactly as received; for a request through the proxy, as its absolute URI
    // names them.
    Text target;
    // Header lines as (name, value), in name order (the server keeps no wire order).
    std::vector<std::pair<Text, Text>> headers;
    // Asked as a proxy is ("GET http://127.0.0.1:PORT/path HTTP/1.1"): the server is also the
    // HTTP proxy of the hosts it serves (itself, by 127.0.0.1 or localhost), and answers such a
    // request as the page asked directly; one for any other host gets 502.
    bool viaProxy = false;

    Text Path() const;  // target up to "?"
    // The value of the first line of that name (case-insensitive); empty when absent.
    Text Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

struct UpdateInfo {
    Text version = "1.0";
    Text changes;  // "#换行符" stands for a line break
    Text downloadUrl;
    Text updateTime;
};

class StandIn {
  public:
    // Starts serving before it returns; the destructor stops the server and joins its thread.
    explicit StandIn(StandInOptions options = {});
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    int Port() const;
    Text Host() const;     // "127.0.0.1:PORT"
    Text BaseUrl() const;  // "http://127.0.0.1:PORT"
    Text UpdatePageUrl() const;
    Text ConnectCheckUrl() const;
    Text RankingUrl(int page) const;

    // --- The catalogue -------------------------------------------------------------------
    // Read without the catalogue's lock: only where no grow request can come meanwhile.
    const std::vector<NovelInfo>& Novels() const;
    // A copy taken under the lock, for a thread that requests may meet (a novel grows with
    // POST /control/grow on a server thread).
    std::vector<NovelInfo> NovelsNow() const;
    const NovelInfo& Novel(HardCase hardCase) const;
    // The word a search test types for the case: the shared title, or for
    // OnlyInsideLongerTitles / CaseDiffers the word that must find nothing.
    Text SearchWord(HardCase hardCase) const;
    std::vector<const NovelInfo*> NovelsTitled(std::string_view title) const;

    ChapterInfo Chapter(const NovelInfo& novel, int number) const;  // number 1-based
    std::vector<ChapterInfo> Chapters(const NovelInfo& novel) const;
    // Every chapter record in list order: the whole file the download must write.
    Text DownloadedFile(const NovelInfo& novel) const;

    // The novel gains `count` new chapters at the end of its list (its NovelInfo follows).
    // Another process on this machine asks for the same with
    // POST /control/grow?novel=<index>&chapters=<count>, and with POST /control/rtt?ms=<MS> for
    // a round trip of MS from then on (as StandInOptions::rtt).
    void AddChapters(const NovelInfo& novel, int count);
    // The novel's list shows the chapters of these numbers (1-based, as first listed or added),
    // in this order: a site that renumbered or removed chapters. Chapter(novel, n) is then the
    // n-th chapter of this list.
    void ListChapters(const NovelInfo& novel, std::vector<int> numbers);

    // The rows a search for `word` (GBK, as typed) must leave in the table; empty when the
    // search must show "未找到此小说".
    std::vector<ExpectedRow> SearchRows(std::string_view word) const;
    // The rows of a whole ranking run, over every page.
    std::vector<ExpectedRow> RankingRows() const;
    int RankingPageCount() const;

    // --- The update page -----------------------------------------------------------------
    void SetUpdate(const UpdateInfo& update);
    // The first paragraph verbatim (GBK), for records of odd shape.
    void SetUpdateRecord(std::string_view record);
    UpdateInfo Update() const;

    // --- Faults --------------------------------------------------------------------------
    // `address`: a path ("/topallvisit/1.html", every query), a path with its query (that
    // query only), or a URL on this server with or without "http://".
    void SetFault(std::string_view address, Fault fault);
    void SetFaultForAll(Fault fault);
    void ClearFaults();

    // --- The request log -----------------------------------------------------------------
    std::vector<LoggedRequest> Requests() const;
    // The requests of the log that came through the proxy (LoggedRequest::viaProxy).
    int ProxiedRequests() const;
    void ClearRequests();
    // The TCP connections the server has accepted since it started.
    int AcceptedConnections() const;
    // The most requests that were being answered at one time since the last ClearRequests.
    int MostRequestsAtOnce() const;

    // --- Costs ---------------------------------------------------------------------------
    // The body the server would answer for `address` (a page without a query), made by the
    // same code but sent nowhere: what the server spends on a page, without the network.
    std::string AnswerWithoutNetwork(std::string_view address) const;

    // --- The rule-only sites (UTF-8) -------------------------------------------------------
    // Their book-source files, one a site in the order of RuleSite, with this server's address
    // in place of kSourceAddressPlaceholder.
    const std::vector<RuleSourceInfo>& RuleSources() const;
    const RuleSourceInfo& RuleSource(RuleSite site) const;
    // Writes each of them into `folder` (made when missing) under its own file name; false when
    // one could not be written.
    bool WriteRuleSources(const std::filesystem::path& folder) const;

    // The novels every rule site shows: the catalogue's, in the order of Novels(), then their own.
    const std::vector<RuleNovelInfo>& RuleNovels() const;
    // The same as NovelsNow.
    std::vector<RuleNovelInfo> RuleNovelsNow() const;
    // The novel that RuleNovelInfo::index names; nullptr for none.
    const RuleNovelInfo* RuleNovel(int index) const;
    // The novels a search of any rule site finds for `word`, in the order it lists them
    // (kRuleSearchPageSize a page): exact titles, then titles that hold it, then authors.
    std::vector<const RuleNovelInfo*> RuleSearchHits(std::string_view word) const;
    // The address the site's search rows link for the novel (the JSON API: its book answer).
    std::string RuleBookUrl(RuleSite site, const RuleNovelInfo& novel) const;
    // Every page of the novel's chapter list on the site, in order (the JSON API has one).
    std::vector<std::string> RuleTocUrls(RuleSite site, const RuleNovelInfo& novel) const;
    RuleChapterInfo RuleChapter(RuleSite site, const RuleNovelInfo& novel, int number) const;
    std::vector<RuleChapterInfo> RuleChapters(RuleSite site, const RuleNovelInfo& novel) const;
    // The UTF-8 text file a download of the novel from the site writes: each chapter's title, a
    // blank line, and its lines each indented by two U+3000 and ended by CRLF; the first
    // `chapters` chapters (every one when negative).
    std::string RuleDownloadedFile(RuleSite site, const RuleNovelInfo& novel,
                                   int chapters = -1) const;
    // The novel gains `count` chapters at its list's end on every site that shows it: one of the
    // catalogue's on its own site too.
    void AddChapters(const RuleNovelInfo& novel, int count);

    // --- Settings ------------------------------------------------------------------------
    // Writes the [sites] section of `iniFile` (a GBK path) so that every host points at this
    // server; other sections and keys stay as they are.
    void WriteSiteSettings(const Text& iniFile) const;

    // The inside; only the stand-in's own files know it (stand_in_impl.h).
    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// Writes the [sites] section of `iniFile` (a GBK path) so that every host, the update page and
// the connection check point at `host` ("127.0.0.1:PORT"), as StandIn::WriteSiteSettings does
// for its own server.
void WriteSiteSettingsFor(const Text& iniFile, const Text& host);

}  // namespace vazoz::testsites

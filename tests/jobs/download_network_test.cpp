// A download over an unreliable network: retries that mend a page, Retry-After, a stop during
// a wait, chapters fetched in parallel, kept connections, and the settings behind them.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "download/download_tuning.h"
#include "jobs/download_job.h"
#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/jobs/download_fixture.h"
#include "tests/support/eventually.h"

namespace vazoz {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::DownloadFixture;
using test::RecordingSink;
using testsites::Fault;
using testsites::NovelInfo;
using testsites::Site;

const NovelInfo& OrdinaryNovel(testsites::StandIn& sites, Site site) {
    for (const NovelInfo& novel : sites.Novels()) {
        if (novel.site == site && !novel.hardCase) {
            return novel;
        }
    }
    throw std::logic_error("the stand-in has no such novel");
}

Text RetryLine(const Text& title, const char* reason) {
    return Gbk("章节：") + title + Gbk(" 重试（") + Gbk(reason) + Gbk("）\r\n");
}

TEST(DownloadRetries, AChapterThatFailsTwiceThenArrivesLeavesTheFileWhole) {
    for (Site site : {Site::A, Site::B}) {
        DownloadFixture fixture;
        auto& sites = fixture.Sites();
        const NovelInfo& novel = OrdinaryNovel(sites, site);
        const testsites::ChapterInfo chapter = sites.Chapter(novel, 3);
        sites.SetFault(test::PathOf(chapter.url), Fault::Status(503, "busy").FirstRequests(2));
        fixture.AddNovel(novel);
        fixture.SetSetting(ShowChaptersKey(), Gbk("真"));
        RecordingSink sink;
        EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 1);
        EXPECT_EQ(fixture.FileBytes(novel.title), sites.DownloadedFile(novel));
        const Text log = sink.Log();
        EXPECT_NE(Find(log, RetryLine(chapter.title, "服务器错误 503") +
                                RetryLine(chapter.title, "服务器错误 503") + Gbk("章节：") +
                                chapter.title + Gbk(" 下载完成\r\n")),
                  -1);
        EXPECT_EQ(Find(log, Gbk("下载失败")), -1);
        EXPECT_NE(Find(log, Gbk("》下载完成\r\n")), -1);
    }
}

struct HostileChapterCase {
    const char* name;
    Fault fault;
    const char* reason;
    // Short for a drip, which only the deadline cuts off; long for an endless body, so that
    // the size limit cuts it off however slow the build.
    std::chrono::milliseconds deadline;
};

class HostileChapter : public testing::TestWithParam<HostileChapterCase> {};

// A chapter page that drips or never ends its body is a failed request, and the retry mends it.
TEST_P(HostileChapter, IsCutOffAndRetried) {
    DownloadFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = OrdinaryNovel(sites, Site::B);
    const testsites::ChapterInfo chapter = sites.Chapter(novel, 2);
    sites.SetFault(test::PathOf(chapter.url), GetParam().fault.FirstRequests(1));
    fixture.AddNovel(novel);
    fixture.SetSetting(ShowChaptersKey(), Gbk("真"));
    DownloadEnvironment env = fixture.Environment();
    env.requestDeadline = GetParam().deadline;
    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, env), 1);
    EXPECT_EQ(fixture.FileBytes(novel.title), sites.DownloadedFile(novel));
    EXPECT_NE(Find(sink.Log(), RetryLine(chapter.title, GetParam().reason)), -1) << sink.Log();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileChapter,
    testing::Values(HostileChapterCase{"Drip", Fault::Drip(100ms), "超时", 1s},
                    HostileChapterCase{"EndlessBody", Fault::Oversized(200 << 20).Chunked(),
                                       "页面超过 16 MB", 60s},
                    HostileChapterCase{"HugeHeader", Fault::HugeHeader(1 << 20), "响应头超过 64 KB",
                                       60s}),
    [](const testing::TestParamInfo<HostileChapterCase>& info) {
        return std::string(info.param.name);
    });

TEST(DownloadRetries, HonoursRetryAfterOverTheRetryWait) {
    DownloadFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = OrdinaryNovel(sites, Site::B);
    sites.SetFault(test::PathOf(sites.Chapter(novel, 2).url),
                   Fault::Status(429, "").WithRetryAfter(1).FirstRequests(1));
    fixture.AddNovel(novel);
    RecordingSink sink;
    const auto start = Clock::now();
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 1);
    EXPECT_GE(Clock::now() - start, 1s) << "the retry wait of the fixture is 0";
    EXPECT_EQ(fixture.FileBytes(novel.title), sites.DownloadedFile(novel));
}

TEST(DownloadRetries, AStopDuringARetryWaitEndsTheJobAtOnce) {
    DownloadFixture fixture;
    auto& sites = fixture.Sites();
    const NovelInfo& novel = OrdinaryNovel(sites, Site::A);
    const Text failing = test::PathOf(sites.Chapter(novel, 2).url);
    sites.SetFault(failing, Fault::Status(503, ""));
    fixture.SetSetting(RetryWaitKey(), "60000");
    fixture.AddNovel(novel);
    RecordingSink sink;
    StopSource stop;
    auto job = std::async(std::launch::async, [&] {
        return DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment(), stop.get_token());
    });
    // The first chapter is committed once the second's failure has begun its wait.
    ASSERT_TRUE(test::Eventually([&] {
        const std::vector<Text> paths = fixture.RequestPaths();
        return std::find(paths.begin(), paths.end(), failing) != paths.end() &&
               fixture.FileBytes(novel.title) == sites.Chapter(novel, 1).record;
    }));
    const auto stoppedAt = Clock::now();
    stop.request_stop();
    ASSERT_EQ(job.wait_for(1s), std::future_status::ready);
    EXPECT_LT(Clock::now() - stoppedAt, 1s);
    EXPECT_EQ(job.get(), 0);
    EXPECT_EQ(fixture.FileBytes(novel.title), sites.Chapter(novel, 1).record);
}

TEST(DownloadRetries, ARefusedListPageIsAConnectionFailure) {
    DownloadFixture fixture;
    Text deadUrl;
    {
        testsites::StandIn gone;
        deadUrl = gone.BaseUrl() + "/45xs/1/1001/";
    }
    fixture.AddRow(Gbk("无人应答"), deadUrl, Gbk("乐文"));
    RecordingSink sink;
    EXPECT_EQ(DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment()), 0);
    EXPECT_NE(Find(sink.Log(), Gbk("《无人应答》下载失败：目录页（连接失败）\r\n")), -1);
    EXPECT_FALSE(std::filesystem::exists(fixture.FileOf(Gbk("无人应答"))));
}

// --- Parallel chapters and kept connections ------------------------------------------------

struct NovelRun {
    std::string file;
    Text log;
    int mostAtOnce = 0;
    int connections = 0;
};

NovelRun DownloadWith(int parallel, Site site, bool failInTheMiddle) {
    testsites::StandInOptions options;
    options.chapters = 30;
    DownloadFixture fixture(options);
    auto& sites = fixture.Sites();
    const NovelInfo& novel = OrdinaryNovel(sites, site);
    // Every answer takes a while, so that parallel requests really overlap.
    sites.SetFaultForAll(Fault::Delay(20ms));
    if (failInTheMiddle) {
        sites.SetFault(test::PathOf(sites.Chapter(novel, 17).url), Fault::Status(503, ""));
    }
    fixture.AddNovel(novel);
    fixture.SetSetting(ShowChaptersKey(), Gbk("真"));
    fixture.SetSetting(ParallelChaptersKey(), IntToText(parallel));
    const int before = sites.AcceptedConnections();
    RecordingSink sink;
    DownloadJob(fixture.Table(), {1, 1}, sink, fixture.Environment());
    return {fixture.FileBytes(novel.title), sink.Log(), sites.MostRequestsAtOnce(),
            sites.AcceptedConnections() - before};
}

TEST(DownloadParallel, FourAtOnceWriteWhatOneAtATimeWrites) {
    for (Site site : {Site::A, Site::B}) {
        for (bool failInTheMiddle : {false, true}) {
            const NovelRun one = DownloadWith(1, site, failInTheMiddle);
            const NovelRun four = DownloadWith(4, site, failInTheMiddle);
            EXPECT_FALSE(one.file.empty());
            EXPECT_EQ(four.file, one.file) << failInTheMiddle;
            EXPECT_EQ(four.log, one.log) << failInTheMiddle;
            EXPECT_EQ(one.mostAtOnce, 1);
            EXPECT_LE(four.mostAtOnce, 4);
            EXPECT_GE(four.mostAtOnce, 2) << "the four workers overlap";
            EXPECT_LE(four.connections, 4);
        }
    }
}

TEST(DownloadParallel, OneAtATimeGoesOverOneConnectionForTheWholeNovel) {
    for (Site site : {Site::A, Site::B}) {
        const NovelRun one = DownloadWith(1, site, false);
        EXPECT_EQ(one.connections, 1);
    }
}

// --- The settings ----------------------------------------------------------------------------

TEST(DownloadTuningSettings, ReadsEachSettingWithinItsRange) {
    const struct {
        const char* retries;  // nullptr: no such key
        const char* wait;
        const char* parallel;
        int wantRetries;
        int wantWaitMs;
        int wantParallel;
    } cases[] = {
        {nullptr, nullptr, nullptr, 2, 1000, 1},
        {"0", "0", "1", 0, 0, 1},
        {"10", "250", "8", 10, 250, 8},
        {"11", "-5", "9", 10, 0, 8},
        {"-1", "x", "0", 0, 1000, 1},
        {" 3 ", "", "4 5", 3, 1000, 1},
    };
    for (const auto& c : cases) {
        DownloadFixture fixture;
        fixture.RemoveSettings();
        const std::pair<const Text&, const char*> values[] = {{RetriesKey(), c.retries},
                                                              {RetryWaitKey(), c.wait},
                                                              {ParallelChaptersKey(), c.parallel}};
        for (const auto& [key, value] : values) {
            if (value != nullptr) {
                fixture.SetSetting(key, value);
            }
        }
        const DownloadTuning tuning = ReadDownloadTuning(fixture.Environment());
        EXPECT_EQ(tuning.retries, c.wantRetries) << (c.retries ? c.retries : "-");
        EXPECT_EQ(tuning.retryWait.count(), c.wantWaitMs) << (c.wait ? c.wait : "-");
        EXPECT_EQ(tuning.parallel, c.wantParallel) << (c.parallel ? c.parallel : "-");
    }
}

TEST(DownloadTuningSettings, OverridesWinOverTheSettings) {
    DownloadFixture fixture;
    fixture.SetSetting(RetriesKey(), "5");
    fixture.SetSetting(ParallelChaptersKey(), "2");
    DownloadEnvironment env = fixture.Environment();
    env.retriesOverride = 0;
    env.retryWaitMsOverride = 30;
    env.parallelOverride = 8;
    const DownloadTuning tuning = ReadDownloadTuning(env);
    EXPECT_EQ(tuning.retries, 0);
    EXPECT_EQ(tuning.retryWait.count(), 30);
    EXPECT_EQ(tuning.parallel, 8);
}

}  // namespace
}  // namespace vazoz

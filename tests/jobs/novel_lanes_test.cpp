// The pieces of a job that works on several novels at once: which novel starts next, the turn
// of a novel's claim, and the log that reads as one novel after the other.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "jobs/novel_queue.h"
#include "jobs/novel_turn.h"
#include "jobs/ordered_novel_log.h"
#include "net/encoding.h"

namespace vazoz {
namespace {

using std::chrono::milliseconds;

// Whether `future` is still waiting a moment later.
template <typename T>
bool StillWaiting(std::future<T>& future) {
    return future.wait_for(milliseconds(100)) == std::future_status::timeout;
}

TEST(NovelQueue, AFullHostWaitsAndAnotherHostGoesOn) {
    NovelQueue queue({{"a", "1"}, {"a", "2"}, {"a", "3"}, {"b", "4"}}, 2);
    EXPECT_EQ(NovelQueue::LanesFor({{"a", "1"}, {"a", "2"}, {"b", "4"}}, 2), 4);
    EXPECT_EQ(queue.Next({}), 0);
    EXPECT_EQ(queue.Next({}), 1);
    EXPECT_EQ(queue.Next({}), 3) << "host b does not wait for host a";
    std::future<std::optional<int>> third =
        std::async(std::launch::async, [&] { return queue.Next({}); });
    EXPECT_TRUE(StillWaiting(third)) << "host a has two novels in progress";
    queue.Done(1);
    EXPECT_EQ(third.get(), 2);
    EXPECT_EQ(queue.Next({}), std::nullopt) << "every novel was handed out";
}

TEST(NovelQueue, ANovelTwiceWaitsForItsFirstTimeAndAStopEndsTheWait) {
    NovelQueue queue({{"a", "1"}, {"a", "1"}, {"a", "2"}}, 4);
    EXPECT_EQ(queue.Next({}), 0);
    EXPECT_EQ(queue.Next({}), 2) << "the second time of novel 1 waits for its first";
    StopSource stop;
    std::future<std::optional<int>> waiting =
        std::async(std::launch::async, [&] { return queue.Next(stop.get_token()); });
    EXPECT_TRUE(StillWaiting(waiting));
    stop.request_stop();
    EXPECT_EQ(waiting.get(), std::nullopt);
    queue.Done(0);
    EXPECT_EQ(queue.Next({}), 1);
}

TEST(NovelTurns, ANovelWaitsUntilEveryEarlierOneHasPassed) {
    NovelTurns turns(3);
    std::future<bool> last = std::async(std::launch::async, [&] { return turns.Await(2, {}); });
    EXPECT_TRUE(StillWaiting(last));
    turns.Pass(1);
    EXPECT_TRUE(StillWaiting(last)) << "the first has not passed";
    { NovelTurn first(turns, 0); }  // passes as it goes out of scope
    EXPECT_TRUE(last.get());
    StopSource stop;
    NovelTurns others(2);
    stop.request_stop();
    EXPECT_FALSE(others.Await(1, stop.get_token()));
}

class EventSink : public DownloadSink {
  public:
    void SetProgressMaximum(int maximum) override { events.push_back("max " + IntToText(maximum)); }
    void SetProgress(int finished) override { events.push_back("progress " + IntToText(finished)); }
    void SetLabel(const Text& label) override { events.push_back("label " + label); }
    void AppendLog(const Text& text) override { events.push_back("log " + text); }
    int StopTimerAndElapsedSeconds() override { return 0; }
    void ChapterProgress(int done, int total) override {
        events.push_back("chapters " + IntToText(done) + "/" + IntToText(total));
    }
    void AppendLogAtStop(const Text& text) override { events.push_back("at stop " + text); }

    std::vector<Text> events;
};

DownloadEnvironment FixedClock() {
    DownloadEnvironment env;
    env.now = [] { return DateTime{2016, 8, 19, 8, 5, 3}; };
    return env;
}

NovelRun Done(const Text& title) {
    return {{title, {}}, NovelEnd::Done({})};
}

Text DoneLine(const DownloadEnvironment& env, const Text& title) {
    return "log " + ClosingLine(env, Done(title));
}

// The earliest novel not done writes straight through; a later one's lines, and its last
// chapter count, wait until every novel before it is done.
TEST(OrderedNovelLog, BlocksComeInTheJobsOrderWhateverOrderTheNovelsEndIn) {
    const DownloadEnvironment env = FixedClock();
    EventSink sink;
    OrderedNovelLog log(3, sink, env, {});
    log.SinkOf(1).AppendLog("b1 ");
    log.SinkOf(1).ChapterProgress(1, 2);
    log.SinkOf(1).ChapterProgress(2, 2);
    log.SinkOf(2).AppendLog("c1 ");
    log.End(2, Done("C"));
    log.SinkOf(0).AppendLog("a1 ");
    log.SinkOf(0).ChapterProgress(1, 1);
    EXPECT_FALSE(log.Complete());
    log.End(1, std::nullopt);  // dealt with silently
    log.End(0, Done("A"));
    EXPECT_TRUE(log.Complete());
    const std::vector<Text> expected = {
        "max 3",      "label 0\\3", "log a1 ",          "chapters 1/1", DoneLine(env, "A"),
        "label 1\\3", "progress 1", "log b1 ",          "chapters 2/2", "label 2\\3",
        "progress 2", "log c1 ",    DoneLine(env, "C"), "label 3\\3",   "progress 3"};
    EXPECT_EQ(sink.events, expected);
}

// After a stop only the earliest novel in flight is reported, by its stop line; a later novel
// that came out whole meanwhile, and its lines, are not.
TEST(OrderedNovelLog, AStopReportsTheEarliestNovelOnly) {
    const DownloadEnvironment env = FixedClock();
    EventSink sink;
    StopSource stop;
    OrderedNovelLog log(3, sink, env, stop.get_token());
    log.SinkOf(0).AppendLog("a1 ");
    log.SinkOf(1).AppendLog("b1 ");
    log.End(1, Done("B"));
    stop.request_stop();
    const NovelRun stopped{{"A", {}}, NovelEnd::Stopped({1, 5})};
    log.End(0, stopped);
    log.End(2, Done("C"));
    EXPECT_FALSE(log.Complete());
    const std::vector<Text> expected = {"max 3", "label 0\\3", "log a1 ",
                                        "at stop " + ClosingLine(env, stopped)};
    EXPECT_EQ(sink.events, expected);
}

}  // namespace
}  // namespace vazoz

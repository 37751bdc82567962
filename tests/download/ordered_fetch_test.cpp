// The in-order fetch on its own, with pages that a test makes (no network): the order pages
// are handed on in, how far the workers may run ahead, and how a run ends (every page taken,
// the taker says no, a stop, a throw).
#include "download/ordered_fetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/eventually.h"

namespace vazoz {
namespace {

using namespace std::chrono_literals;
using Page = std::unique_ptr<int>;  // move-only, so a result that is copied does not compile

// Far longer than any run here takes.
constexpr auto kPatience = 10s;

// Runs `run` on a thread of its own and gives it kPatience: a run that hangs cannot be joined,
// so it is reported and ends the program at once instead of holding it until ctest's time-out.
template <typename Run>
void ReturnsInTime(Run run) {
    std::packaged_task<void()> task(std::move(run));
    std::future<void> done = task.get_future();
    std::jthread thread(std::move(task));
    if (done.wait_for(kPatience) != std::future_status::ready) {
        std::fputs("FetchInOrder did not return: its workers were never ended\n", stderr);
        std::abort();
    }
    done.get();  // what the run threw
}

// Blocks until `stop` is requested.
void WaitForStop(const StopToken& stop) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, stop, [] { return false; });
}

// One run of FetchInOrder over pages made here, and what its fetches and its taker saw. Each
// fetch runs `during(page, stop)` (a delay, a wait, a throw) and gives the page's number; the
// taker records the page and asks `takeOn(page)` whether to go on (it may throw). With `aside`
// the run has that work beside its pages, counted as a request in flight on its worker.
class Recorder {
  public:
    std::function<void(int page, const StopToken& stop)> during = [](int, const StopToken&) {};
    std::function<bool(int page)> takeOn = [](int) { return true; };
    std::function<void()> aside;
    std::function<void()> idle;  // with idleAfter
    std::chrono::milliseconds idleAfter{0};

    Recorder(int count, int workers)
        : count_(count),
          workers_(workers),
          busy_(static_cast<std::size_t>(workers)),
          startedPage_(static_cast<std::size_t>(count)),
          finished_(static_cast<std::size_t>(count)) {}

    void Run(const StopToken& stop = {}) {
        ReturnsInTime([&] {
            takerThread_ = std::this_thread::get_id();
            struct AtReturn {
                Recorder& recorder;
                ~AtReturn() {
                    std::lock_guard lock(recorder.mutex_);
                    recorder.runningAtReturn_ = recorder.running_;
                }
            } atReturn{*this};
            auto fetch = [this](int worker, int page, StopToken fetchStop) {
                return Fetch(worker, page, fetchStop);
            };
            auto take = [this](int page, Page& result) { return Take(page, result); };
            if (aside || idle) {
                BesidePages beside;
                if (aside) {
                    beside.aside = [this](int worker) { Aside(worker); };
                }
                beside.idle = idle;
                beside.idleAfter = idleAfter;
                FetchInOrder(count_, workers_, fetch, take, beside, stop);
            } else {
                FetchInOrder(count_, workers_, fetch, take, stop);
            }
        });
    }

    struct AsideSeen {
        int runs = 0;
        int worker = -1;
        bool onTakerThread = false;
        int pagesStartedBefore = -1;  // when it began
    };
    AsideSeen Aside() {
        std::lock_guard lock(mutex_);
        return aside_;
    }

    // Waits until pages first..last have been fetched; false when that took kPatience / 2.
    bool WaitUntilFetched(int first, int last) {
        std::unique_lock lock(mutex_);
        return fetchedOne_.wait_for(lock, kPatience / 2, [&] {
            return std::all_of(finished_.begin() + first, finished_.begin() + last + 1,
                               [](char done) { return done != 0; });
        });
    }

    // The highest page a worker has started so far.
    int HighestStarted() {
        std::lock_guard lock(mutex_);
        return highestStarted_;
    }

    std::vector<int> Taken() const { return taken_; }
    // How many pages the taker has been handed so far, from any thread.
    int TakesDone() {
        std::lock_guard lock(mutex_);
        return takesDone_;
    }
    int Started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

    // What every run must keep to, however it ended.
    void ExpectKeptItsBounds() {
        std::lock_guard lock(mutex_);
        EXPECT_FALSE(wrongWorker_) << "a worker index outside 0.." << workers_ - 1;
        EXPECT_FALSE(workerTwiceAtOnce_) << "one worker fetched two pages at once";
        EXPECT_FALSE(pageTwice_) << "a page was fetched twice";
        EXPECT_FALSE(wrongResult_) << "a page was handed on with another page's result";
        EXPECT_LE(mostInFlight_, workers_);
        EXPECT_LE(mostHeld_, 2 * workers_) << "pages in flight or waiting to be taken";
        EXPECT_EQ(runningAtReturn_, 0) << "a fetch still ran when FetchInOrder returned";
        if (workers_ == 1) {
            EXPECT_EQ(onTakerThread_, started_) << "one worker fetches on the calling thread";
        } else {
            EXPECT_EQ(onTakerThread_, 0);
        }
    }

  private:
    // Marks the worker free again however its page ends.
    struct Leaving {
        Recorder& recorder;
        int worker;
        ~Leaving() {
            std::lock_guard lock(recorder.mutex_);
            --recorder.running_;
            recorder.busy_[static_cast<std::size_t>(worker)] = 0;
        }
    };

    Page Fetch(int worker, int page, const StopToken& stop) {
        {
            std::lock_guard lock(mutex_);
            if (worker < 0 || worker >= workers_) {
                wrongWorker_ = true;
                worker = 0;
            }
            workerTwiceAtOnce_ |= busy_[static_cast<std::size_t>(worker)] != 0;
            busy_[static_cast<std::size_t>(worker)] = 1;
            pageTwice_ |= startedPage_[static_cast<std::size_t>(page)] != 0;
            startedPage_[static_cast<std::size_t>(page)] = 1;
            highestStarted_ = std::max(highestStarted_, page);
            ++started_;
            mostInFlight_ = std::max(mostInFlight_, ++running_);
            mostHeld_ = std::max(mostHeld_, started_ - takesDone_);
            onTakerThread_ += std::this_thread::get_id() == takerThread_ ? 1 : 0;
        }
        const Leaving leaving{*this, worker};
        during(page, stop);
        {
            std::lock_guard lock(mutex_);
            finished_[static_cast<std::size_t>(page)] = 1;
        }
        fetchedOne_.notify_all();
        return std::make_unique<int>(page);
    }

    void Aside(int worker) {
        {
            std::lock_guard lock(mutex_);
            ++aside_.runs;
            aside_.worker = worker;
            aside_.onTakerThread = std::this_thread::get_id() == takerThread_;
            aside_.pagesStartedBefore = started_;
            if (worker < 0 || worker >= workers_) {
                wrongWorker_ = true;
                worker = 0;
            }
            workerTwiceAtOnce_ |= busy_[static_cast<std::size_t>(worker)] != 0;
            busy_[static_cast<std::size_t>(worker)] = 1;
            mostInFlight_ = std::max(mostInFlight_, ++running_);
        }
        const Leaving leaving{*this, worker};
        aside();
    }

    bool Take(int page, Page& result) {
        taken_.push_back(page);
        const bool goOn = takeOn(page);
        std::lock_guard lock(mutex_);
        wrongResult_ |= result == nullptr || *result != page;
        ++takesDone_;
        return goOn;
    }

    const int count_;
    const int workers_;
    std::thread::id takerThread_;
    std::vector<int> taken_;  // the taker's alone

    std::mutex mutex_;  // guards everything below
    std::condition_variable fetchedOne_;
    std::vector<char> busy_;         // by worker
    std::vector<char> startedPage_;  // by page
    std::vector<char> finished_;     // by page
    int highestStarted_ = -1;
    int started_ = 0;
    int running_ = 0;
    int takesDone_ = 0;
    int mostInFlight_ = 0;
    int mostHeld_ = 0;
    int onTakerThread_ = 0;
    int runningAtReturn_ = 0;
    bool wrongWorker_ = false;
    bool workerTwiceAtOnce_ = false;
    bool pageTwice_ = false;
    bool wrongResult_ = false;
    AsideSeen aside_;
};

std::vector<int> FirstPages(int count) {
    std::vector<int> pages(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        pages[static_cast<std::size_t>(i)] = i;
    }
    return pages;
}

// --- Every page, in list order -------------------------------------------------------------

struct OrderCase {
    const char* name;
    int count;
    int workers;
    std::function<std::chrono::milliseconds(int page)> delay;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class InOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(InOrder, HandsEveryPageOnInListOrder) {
    const OrderCase& c = GetParam();
    Recorder run(c.count, c.workers);
    run.during = [&c](int page, const StopToken&) { std::this_thread::sleep_for(c.delay(page)); };
    run.Run();
    EXPECT_EQ(run.Taken(), FirstPages(c.count));
    EXPECT_EQ(run.Started(), c.count);
    run.ExpectKeptItsBounds();
}

const auto kNoDelay = [](int) { return 0ms; };

INSTANTIATE_TEST_SUITE_P(
    Pages, InOrder,
    testing::Values(
        OrderCase{"NoPages", 0, 4, kNoDelay}, OrderCase{"OnePage", 1, 4, kNoDelay},
        OrderCase{"OneWorker", 20, 1, [](int page) { return std::chrono::milliseconds(page % 3); }},
        OrderCase{"MoreWorkersThanPages", 3, 8, kNoDelay},
        // Within each round the later pages arrive first.
        OrderCase{"LaterPagesFirst", 40, 4,
                  [](int page) { return std::chrono::milliseconds(7 - page % 8); }},
        OrderCase{"OneSlowPageARound", 64, 8, [](int page) { return page % 9 == 4 ? 6ms : 1ms; }},
        OrderCase{"ManyQuickPages", 2000, 8, kNoDelay}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// --- How far the workers run ahead of a slow page --------------------------------------------

struct SlowCase {
    const char* name;
    int count;
    int workers;
    int slowPage;
    std::chrono::milliseconds otherPagesTake;
};

void PrintTo(const SlowCase& c, std::ostream* out) {
    *out << c.name;
}

class SlowPage : public testing::TestWithParam<SlowCase> {};

// The slow page answers only once the pages after it that the window lets the others start
// have arrived (a worker held to the pace of the slowest lane never gets there), and no page
// beyond the window starts before it.
TEST_P(SlowPage, LeavesTheOtherWorkersTwiceTheirNumberOfPagesToGoOnWith) {
    const SlowCase& c = GetParam();
    const int windowEnd = std::min(c.count, c.slowPage + 2 * c.workers);  // first page beyond
    Recorder run(c.count, c.workers);
    bool othersWentOn = false;
    int highestWhileSlow = -1;
    run.during = [&](int page, const StopToken&) {
        if (page != c.slowPage) {
            std::this_thread::sleep_for(c.otherPagesTake);
            return;
        }
        othersWentOn = run.WaitUntilFetched(c.slowPage + 1, windowEnd - 1);
        highestWhileSlow = run.HighestStarted();
    };
    run.Run();
    EXPECT_TRUE(othersWentOn) << "the other workers stalled behind the slow page";
    EXPECT_EQ(highestWhileSlow, windowEnd - 1);
    EXPECT_EQ(run.Taken(), FirstPages(c.count));
    run.ExpectKeptItsBounds();
}

INSTANTIATE_TEST_SUITE_P(Delays, SlowPage,
                         testing::Values(SlowCase{"TwoWorkersFirstPage", 10, 2, 0, 0ms},
                                         SlowCase{"FourWorkersQuickOthers", 30, 4, 5, 1ms},
                                         SlowCase{"EightWorkersMidNovel", 300, 8, 100, 2ms},
                                         SlowCase{"EightWorkersNearTheEnd", 20, 8, 15, 1ms}),
                         [](const testing::TestParamInfo<SlowCase>& info) {
                             return std::string(info.param.name);
                         });

// --- How a run ends before its last page -----------------------------------------------------

class EndsEarly : public testing::TestWithParam<int> {};

TEST_P(EndsEarly, TakerRefusingAPageHandsOnNothingAfterIt) {
    const int workers = GetParam();
    constexpr int kRefused = 7;
    Recorder run(50, workers);
    run.during = [](int page, const StopToken&) { std::this_thread::sleep_for(page % 2 * 1ms); };
    run.takeOn = [](int page) { return page != kRefused; };
    run.Run();
    EXPECT_EQ(run.Taken(), FirstPages(kRefused + 1));
    // No worker starts a page after the window of the refused one, then or later.
    const int started = run.Started();
    EXPECT_LE(started, kRefused + 2 * workers);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(run.Started(), started);
    run.ExpectKeptItsBounds();
}

TEST_P(EndsEarly, StopWhileWaitingForAPageEndsItsFetchAndTheRun) {
    const int workers = GetParam();
    constexpr int kHanging = 3;
    StopSource stop;
    std::promise<void> hanging;
    Recorder run(20, workers);
    bool fetchSawTheStop = false;
    run.during = [&](int page, const StopToken& fetchStop) {
        if (page == kHanging) {
            hanging.set_value();
            WaitForStop(fetchStop);
            fetchSawTheStop = true;
        }
    };
    std::jthread stopper([&, hung = hanging.get_future()] {
        hung.wait_for(kPatience);
        // The taker has every page before the hanging one, and waits for it.
        EXPECT_TRUE(test::Eventually([&] { return run.TakesDone() == kHanging; }));
        stop.request_stop();
    });
    run.Run(stop.get_token());
    EXPECT_TRUE(fetchSawTheStop);
    EXPECT_EQ(run.Taken(), FirstPages(kHanging));
    run.ExpectKeptItsBounds();
}

TEST_P(EndsEarly, ThrowFromTheTakerEndsTheWorkersAndReachesTheCaller) {
    const int workers = GetParam();
    Recorder run(40, workers);
    run.during = [](int page, const StopToken&) { std::this_thread::sleep_for(page % 3 * 1ms); };
    run.takeOn = [](int page) {
        if (page == 5) {
            throw std::bad_alloc();
        }
        return true;
    };
    EXPECT_THROW(run.Run(), std::bad_alloc);
    EXPECT_EQ(run.Taken(), FirstPages(6));
    run.ExpectKeptItsBounds();
}

TEST_P(EndsEarly, ThrowFromAFetchReachesTheCallerAfterThePagesBeforeIt) {
    const int workers = GetParam();
    constexpr int kThrowing = 6;
    Recorder run(40, workers);
    // The pages before the throwing one arrive after it.
    run.during = [](int page, const StopToken&) {
        if (page == kThrowing) {
            throw std::runtime_error("no page");
        }
        std::this_thread::sleep_for(page < kThrowing ? 5ms : 0ms);
    };
    EXPECT_THROW(run.Run(), std::runtime_error);
    EXPECT_EQ(run.Taken(), FirstPages(kThrowing));
    run.ExpectKeptItsBounds();
}

INSTANTIATE_TEST_SUITE_P(Workers, EndsEarly, testing::Values(1, 2, 8),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Workers";
                         });

// --- Work beside the pages -------------------------------------------------------------------

struct AsideCase {
    const char* name;
    int count;
    int workers;
};

void PrintTo(const AsideCase& c, std::ostream* out) {
    *out << c.name;
}

class BesideThePages : public testing::TestWithParam<AsideCase> {
  protected:
    // Pages go on beside the aside only with more than one worker.
    static bool Beside(const AsideCase& c) { return c.workers > 1 && c.count > 0; }
};

// Done once by the last worker, and no page waits on it: every page is fetched while it still
// runs. With one worker, or no pages, it comes first, on the calling thread.
TEST_P(BesideThePages, IsDoneOnceOnALaneOfItsOwnWhileThePagesGoOn) {
    const AsideCase& c = GetParam();
    Recorder run(c.count, c.workers);
    bool pagesWentOn = false;
    run.aside = [&] {
        if (Beside(c)) {
            pagesWentOn = run.WaitUntilFetched(0, c.count - 1);
        }
    };
    run.Run();
    EXPECT_EQ(run.Taken(), FirstPages(c.count));
    const Recorder::AsideSeen aside = run.Aside();
    EXPECT_EQ(aside.runs, 1);
    EXPECT_EQ(aside.worker, c.workers - 1);
    if (Beside(c)) {
        EXPECT_TRUE(pagesWentOn) << "the pages waited on the aside";
        EXPECT_FALSE(aside.onTakerThread);
    } else {
        EXPECT_TRUE(aside.onTakerThread);
        EXPECT_EQ(aside.pagesStartedBefore, 0);
    }
    run.ExpectKeptItsBounds();
}

// A run that ends at its first page still waits for the aside; what the aside throws reaches
// the caller once the pages are done.
TEST_P(BesideThePages, OutlastsAnEarlyEndAndItsThrowReachesTheCaller) {
    const AsideCase& c = GetParam();
    Recorder refused(c.count, c.workers);
    refused.aside = [] { std::this_thread::sleep_for(20ms); };
    refused.takeOn = [](int) { return false; };
    refused.Run();
    EXPECT_EQ(refused.Taken(), FirstPages(std::min(c.count, 1)));
    refused.ExpectKeptItsBounds();  // among them: nothing runs any more when it returns

    Recorder throwing(c.count, c.workers);
    throwing.aside = [] { throw std::runtime_error("no details"); };
    EXPECT_THROW(throwing.Run(), std::runtime_error);
    EXPECT_EQ(throwing.Taken(), FirstPages(Beside(c) ? c.count : 0));
    throwing.ExpectKeptItsBounds();
}

// The taker that waits for a slow page is given its pauses on its own thread, between pages;
// with one worker it fetches the pages itself and has none.
TEST_P(BesideThePages, TheTakerWaitingForASlowPageIsGivenItsPauses) {
    const AsideCase& c = GetParam();
    if (c.count < 3) {
        GTEST_SKIP() << "no slow page to wait for";
    }
    Recorder run(c.count, c.workers);
    std::thread::id taker;
    int pauses = 0;
    bool onOneThread = true;
    run.during = [](int page, const StopToken&) {
        std::this_thread::sleep_for(page == 2 ? 100ms : 0ms);
    };
    run.idleAfter = 10ms;
    run.idle = [&] {
        if (pauses++ == 0) {
            taker = std::this_thread::get_id();
        }
        onOneThread &= std::this_thread::get_id() == taker;
    };
    run.takeOn = [&](int) {
        onOneThread &= pauses == 0 || std::this_thread::get_id() == taker;
        return true;
    };
    run.Run();
    EXPECT_EQ(run.Taken(), FirstPages(c.count));
    if (c.workers == 1) {
        EXPECT_EQ(pauses, 0);
    } else {
        EXPECT_GE(pauses, 2);
        EXPECT_LE(pauses, 10);
    }
    EXPECT_TRUE(onOneThread) << "a pause ran on another thread than the taker's";
    run.ExpectKeptItsBounds();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BesideThePages,
    testing::Values(AsideCase{"OneWorker", 10, 1}, AsideCase{"TwoWorkers", 10, 2},
                    AsideCase{"EightWorkers", 100, 8}, AsideCase{"FewerPagesThanWorkers", 3, 8},
                    AsideCase{"NoPages", 0, 4}),
    [](const testing::TestParamInfo<AsideCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vazoz

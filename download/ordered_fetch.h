// Pages fetched by several workers at once and handed on strictly in list order.
#pragma once

#include <chrono>
#include <concepts>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/stop.h"

namespace vazoz {

// The bookkeeping that the workers of an in-order fetch and the taking thread share: which page
// a worker may start, which pages have arrived, and the stop that ends the run. Pages are
// started in list order, and page i only while i < (pages taken) + Span(): pages in flight and
// pages that arrived but wait for an earlier one are Span() at most, and each of them has a
// slot of its own, SlotOf(i).
class InOrderWindow {
  public:
    // How far past the oldest page not yet taken the workers may run: twice their number, so
    // that one slow answer leaves the other workers a round of pages to go on with instead of
    // holding every lane to its pace.
    static int SpanFor(int workers);

    // `stop` ends the run as End() does.
    InOrderWindow(int count, int workers, const StopToken& stop);

    int Span() const { return span_; }
    int SlotOf(int page) const { return page % span_; }
    // Ended by the caller's stop or by End(); what a worker's fetch is given.
    StopToken Token() const { return run_.get_token(); }

    // Worker side: the next page to fetch, once it is within the window; nothing when every
    // page has been handed out or the run has ended.
    std::optional<int> NextPage();
    // The result of `page` is in its slot.
    void Arrived(int page);

    // Taking side: waits until `page`, the oldest page not taken, has arrived; false when the
    // run ended first.
    bool WaitFor(int page);
    enum class Wait { kArrived, kEnded, kStillWaiting };
    // The same, giving up after `patience`.
    Wait WaitFor(int page, std::chrono::milliseconds patience);
    // `page` was taken and its slot emptied: the window moves on past it.
    void Taken(int page);

    // Ends the run: waiting workers return, fetches in flight see the stop.
    void End() { run_.request_stop(); }

  private:
    struct ForwardStop {
        StopSource* run;
        void operator()() const { run->request_stop(); }
    };

    const int count_;
    const int span_;
    StopSource run_;
    std::stop_callback<ForwardStop> forward_;
    std::mutex mutex_;
    std::condition_variable_any roomMade_;  // the window moved on: workers may start pages
    std::condition_variable_any arrival_;   // a page arrived: the taker may go on
    std::vector<char> arrived_;             // by slot
    int nextPage_ = 0;
    int taken_ = 0;
};

// Ends the run when it goes out of scope, however the scope is left: a taker that throws must
// not leave the workers waiting for pages that nobody takes while they are joined.
class EndsWindow {
  public:
    explicit EndsWindow(InOrderWindow& window) : window_(window) {}
    ~EndsWindow() { window_.End(); }
    EndsWindow(const EndsWindow&) = delete;
    EndsWindow& operator=(const EndsWindow&) = delete;

  private:
    InOrderWindow& window_;
};

// A fetch of one page: `fetch(worker, page, stop)` gives its result.
template <typename Fetch>
concept InOrderFetch = std::invocable<Fetch&, int, int, StopToken>;

// What a fetch gives for one page.
template <InOrderFetch Fetch>
using FetchedPage = std::remove_cvref_t<std::invoke_result_t<Fetch&, int, int, StopToken>>;

// What an in-order fetch does besides fetching and taking its pages; each part may be empty.
struct BesidePages {
    // One more piece of work for a worker's connection, done once beside the pages: the last
    // worker does it before it starts its first page, so that no page waits on it and the pages
    // and it together never have more than `workers` requests in flight. With one worker, or
    // with no pages, it runs on the calling thread before the first page. The end of the run
    // does not cut it short (it is given no stop of the run's): FetchInOrder returns once it
    // has ended, and rethrows what it threw when nothing else was thrown.
    std::function<void(int worker)> aside;
    // Runs on the calling thread whenever it has waited `idleAfter` for the next page, and
    // again after each `idleAfter` more, so that the taker can do what it keeps for a pause.
    // With one worker the calling thread fetches the pages itself and it never runs.
    std::function<void()> idle;
    std::chrono::milliseconds idleAfter{0};
};

// Fetches pages 0..count-1 on `workers` worker threads and hands each to `take(page, result)` on
// the calling thread as soon as it and all before it have arrived. `fetch(worker, page, stop)`
// runs on worker `worker` (0..workers-1), one page at a time per worker, so that each worker
// can have its own connection; `stop` ends when the run does. At most `workers` pages are in
// flight and InOrderWindow::SpanFor(workers) held (in flight, or arrived and waiting). `beside`
// adds the work that BesidePages describes.
//
// Returns when every page was taken, `take` said no or a stop came (no page is handed on after
// either); fetches still in flight are then abandoned, and every worker has ended when it
// returns. An exception from `take`, or from `fetch` once the pages before that one have been
// taken, ends the run the same way and then reaches the caller. With one worker the pages are
// fetched one after the other on the calling thread.
template <InOrderFetch Fetch, typename Take>
void FetchInOrder(int count, int workers, Fetch&& fetch, Take&& take, const BesidePages& beside,
                  const StopToken& stop) {
    static_assert(std::predicate<Take&, int, FetchedPage<Fetch>&>,
                  "take(page, result) says whether the run goes on");
    using Page = FetchedPage<Fetch>;
    if (workers <= 0) {
        return;
    }
    // One worker has nothing to overlap: handing each page to a thread and back costs two
    // thread wake-ups a page, which over a loopback link was a sixth of the download's time.
    if (workers == 1 || count <= 0) {
        if (beside.aside) {
            beside.aside(workers - 1);
        }
        for (int page = 0; page < count && !stop.stop_requested(); ++page) {
            Page result = fetch(0, page, stop);
            if (stop.stop_requested() || !take(page, result)) {
                return;
            }
        }
        return;
    }

    struct Slot {
        std::optional<Page> page;
        std::exception_ptr failure;  // what the page's fetch threw
    };
    InOrderWindow window(count, workers, stop);
    std::vector<Slot> slots(static_cast<std::size_t>(window.Span()));
    std::exception_ptr asideFailure;
    auto work = [&window, &slots, &fetch, &beside, &asideFailure, workers](int worker) {
        if (worker == workers - 1 && beside.aside) {
            try {
                beside.aside(worker);
            } catch (...) {
                asideFailure = std::current_exception();
            }
        }
        const StopToken ended = window.Token();
        while (const std::optional<int> page = window.NextPage()) {
            Slot& slot = slots[static_cast<std::size_t>(window.SlotOf(*page))];
            bool threw = false;
            try {
                slot.page.emplace(fetch(worker, *page, ended));
            } catch (...) {
                slot.failure = std::current_exception();
                threw = true;
            }
            window.Arrived(*page);
            if (threw) {
                return;  // its page ends the run once the pages before it are taken
            }
        }
    };
    // False when the run ended before `page` arrived.
    auto waitFor = [&window, &beside](int page) {
        if (!beside.idle || beside.idleAfter.count() <= 0) {
            return window.WaitFor(page);
        }
        for (;;) {
            switch (window.WaitFor(page, beside.idleAfter)) {
                case InOrderWindow::Wait::kArrived:
                    return true;
                case InOrderWindow::Wait::kEnded:
                    return false;
                case InOrderWindow::Wait::kStillWaiting:
                    beside.idle();
                    break;
            }
        }
    };
    auto takeInOrder = [&] {
        for (int page = 0; page < count; ++page) {
            if (!waitFor(page)) {
                return;
            }
            Slot& slot = slots[static_cast<std::size_t>(window.SlotOf(page))];
            if (slot.failure) {
                std::rethrow_exception(slot.failure);
            }
            Page result = std::move(*slot.page);
            slot.page.reset();
            // A page that ends the run must not let a worker start the next one, so the window
            // moves on only when the run goes on.
            if (!take(page, result)) {
                return;
            }
            window.Taken(page);
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(workers));
        // Declared after the threads, so the run has ended before they are joined.
        const EndsWindow end(window);
        for (int worker = 0; worker < workers; ++worker) {
            threads.emplace_back(work, worker);
        }
        takeInOrder();
    }
    if (asideFailure) {
        std::rethrow_exception(asideFailure);
    }
}

// The same with nothing beside the pages.
template <InOrderFetch Fetch, typename Take>
void FetchInOrder(int count, int workers, Fetch&& fetch, Take&& take, const StopToken& stop) {
    FetchInOrder(count, workers, std::forward<Fetch>(fetch), std::forward<Take>(take),
                 BesidePages{}, stop);
}

}  // namespace vazoz

// How a run that a stop request can end came out: done with its value, failed with its cause,
// or stopped (with how far it got, for a run whose stop is reported). One type for every step of a
// download, from a page to a novel, so that each level passes on what the one below it said instead
// of translating one near-copy into another.
#pragma once

#include <utility>
#include <variant>

namespace vazoz {

enum class RunEnd { kDone, kFailed, kStopped };

// What a stop says when nothing is reported of it.
struct NoStopNote {};

template <class T, class Cause, class StopNote = NoStopNote>
class [[nodiscard]] RunOutcome {
  public:
    static RunOutcome Done(T value) { return RunOutcome(std::in_place_index<0>, std::move(value)); }
    static RunOutcome Failed(Cause cause) {
        return RunOutcome(std::in_place_index<1>, std::move(cause));
    }
    static RunOutcome Stopped(StopNote note = {}) {
        return RunOutcome(std::in_place_index<2>, std::move(note));
    }

    RunEnd End() const { return static_cast<RunEnd>(state_.index()); }

    // Only when End() is kDone.
    const T& Value() const& { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    // Only when End() is kFailed.
    const Cause& Why() const { return std::get<1>(state_); }
    // Only when End() is kStopped.
    const StopNote& HowFar() const { return std::get<2>(state_); }

  private:
    template <std::size_t kIndex, class... Args>
    explicit RunOutcome(std::in_place_index_t<kIndex> index, Args&&... args)
        : state_(index, std::forward<Args>(args)...) {}

    std::variant<T, Cause, StopNote> state_;
};

}  // namespace vazoz

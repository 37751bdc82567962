// A value, or the typed reason why there is none: the one result type of the source model, the
// URLs and the request descriptions. The reason becomes text only where it is shown.
#pragma once

#include <utility>
#include <variant>

namespace vazoz::rules {

// What a failing call returns: `return Failed{reason};`.
template <typename E>
struct Failed {
    E reason;
};
template <typename E>
Failed(E) -> Failed<E>;

template <typename T, typename E>
class Outcome {
  public:
    Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
    template <typename R>
    Outcome(Failed<R> failed)  // NOLINT: implicit, so that `return Failed{...}` reads plainly
        : state_(std::in_place_index<1>, E(std::move(failed.reason))) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only when has_value().
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only when !has_value().
    const E& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, E> state_;
};

// The value of a call that gives nothing but success.
struct Done {};

}  // namespace vazoz::rules

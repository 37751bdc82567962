// The result of every call that can fail: the value, or why there is none.
//
// The shape is that of C++23's std::expected, so that the program can move to it once every
// compiler it is built with has it (the fuzz build's clang does not yet take libstdc++'s
// <expected>). The cause stays typed (a page failure, a shelf fault, an errno) until the sink
// that shows it turns it into text.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace vazoz {

// The cause of a failure, wrapped so that a result can be built from it unambiguously.
template <class E>
class Unexpected {
  public:
    explicit Unexpected(E error) : error_(std::move(error)) {}

    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

  private:
    E error_;
};

template <class E>
Unexpected(E) -> Unexpected<E>;

template <class U>
inline constexpr bool IsUnexpected = false;
template <class E>
inline constexpr bool IsUnexpected<Unexpected<E>> = true;

// A value of its own for the result `Self`: neither a result nor a cause.
template <class U, class Self>
concept PlainValueFor =
    !std::is_same_v<std::remove_cvref_t<U>, Self> && !IsUnexpected<std::remove_cvref_t<U>>;

template <class T, class E>
class [[nodiscard]] Expected {
  public:
    Expected() requires std::is_default_constructible_v<T> : state_(std::in_place_index<0>) {}
    // From anything T is made of, as std::expected's: implicit where T's own conversion is.
    template <PlainValueFor<Expected> U = T>
    requires std::is_constructible_v<T, U>
    explicit(!std::is_convertible_v<U, T>) Expected(U&& value)  // NOLINT: implicit
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    template <class G>
    Expected(Unexpected<G> cause)  // NOLINT: implicit, as std::expected's
        : state_(std::in_place_index<1>, std::move(cause).error()) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

    template <class U>
    T value_or(U&& otherwise) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(otherwise));
    }
    template <class U>
    T value_or(U&& otherwise) && {
        return has_value() ? std::move(*this).value() : static_cast<T>(std::forward<U>(otherwise));
    }

    // Equal to a value when it holds one equal to it, as std::expected.
    template <PlainValueFor<Expected> U>
    friend bool operator==(const Expected& result, const U& value) {
        return result.has_value() && result.value() == value;
    }

  private:
    std::variant<T, E> state_;
};

// A call that gives nothing back but can fail.
template <class E>
class [[nodiscard]] Expected<void, E> {
  public:
    Expected() = default;
    template <class G>
    Expected(Unexpected<G> cause)  // NOLINT: implicit, as std::expected's
        : error_(std::move(cause).error()), failed_(true) {}

    bool has_value() const { return !failed_; }
    explicit operator bool() const { return has_value(); }

    const E& error() const& { return error_; }
    E&& error() && { return std::move(error_); }

  private:
    E error_{};
    bool failed_ = false;
};

}  // namespace vazoz

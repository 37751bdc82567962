// The one owner of a handle that a C library gives out (a pointer, a descriptor): the handle is
// freed with its owner, and an owner moves but is never copied, so every handle is freed once.
//
// `Deleter` frees a handle: `Deleter{}(handle)`, never called with the empty handle. The empty
// handle is T{} (a null pointer) unless the deleter names another as `static T None()` (iconv's
// (iconv_t)-1, a file descriptor's -1).
#pragma once

#include <type_traits>
#include <utility>

namespace vazoz {

template <class T, class Deleter>
class UniqueHandle {
  public:
    static T None() noexcept {
        if constexpr (requires { Deleter::None(); }) {
            return Deleter::None();
        } else {
            return T{};
        }
    }

    UniqueHandle() noexcept : handle_(None()) {}
    explicit UniqueHandle(T handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        reset(other.release());  // a move into itself keeps the handle
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    T get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != None(); }

    // For a handle that points to a C++ object of ours.
    T operator->() const noexcept { return handle_; }
    template <class P = T>
    auto& operator*() const noexcept {
        static_assert(std::is_pointer_v<P>);
        return *handle_;
    }

    // Gives the handle up without freeing it; the owner is empty afterwards.
    [[nodiscard]] T release() noexcept { return std::exchange(handle_, None()); }

    // Frees the handle held (if any) and holds `handle` instead.
    void reset(T handle = None()) noexcept {
        const T old = std::exchange(handle_, handle);
        if (old != None()) {
            Deleter{}(old);
        }
    }

  private:
    T handle_;
};

// The deleter that calls the library's own function, for UniqueHandle<T, FreeWith<f>>.
template <auto kFree>
struct FreeWith {
    template <class T>
    void operator()(T handle) const noexcept {
        kFree(handle);
    }
};

}  // namespace vazoz

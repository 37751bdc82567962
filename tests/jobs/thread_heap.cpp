#include "tests/jobs/thread_heap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

thread_local std::int64_t liveBytes = 0;
std::atomic<std::int64_t> processBytes{0};

}  // namespace

namespace vazoz::test {

std::int64_t ThreadHeapBytes() {
    return liveBytes;
}

std::int64_t ProcessHeapBytes() {
    return processBytes.load(std::memory_order_relaxed);
}

}  // namespace vazoz::test

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const auto usable = static_cast<std::int64_t>(malloc_usable_size(block));
    liveBytes += usable;
    processBytes.fetch_add(usable, std::memory_order_relaxed);
    return block;
}

void operator delete(void* block) noexcept {
    if (block != nullptr) {
        const auto usable = static_cast<std::int64_t>(malloc_usable_size(block));
        liveBytes -= usable;
        processBytes.fetch_sub(usable, std::memory_order_relaxed);
        std::free(block);
    }
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

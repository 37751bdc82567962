// The body a faulty address answers: the page itself, a replacement, or a page padded to a
// size, produced piece by piece so that huge bodies cost no memory.
#pragma once

#include <cstdint>
#include <string>

#include "testsites/router.h"
#include "testsites/stand_in.h"

namespace vazoz::testsites {

class Body {
  public:
    enum class Fill { Padding, Garbage };

    Body(std::string head, std::size_t size, Fill fill, std::uint64_t seed);
    explicit Body(std::string whole);

    std::size_t Size() const { return size_; }
    bool IsWhole() const { return head_.size() == size_; }
    const std::string& Head() const { return head_; }
    // Bytes [offset, offset + n) of the body.
    std::string Slice(std::size_t offset, std::size_t n) const;

  private:
    char FillerAt(std::size_t offset) const;

    std::string head_;
    std::size_t size_;
    Fill fill_;
    std::uint64_t seed_;
};

// Applies the body-changing parts of `fault` to `reply` (status, content type) and gives the
// body to send.
Body FaultyBody(const Fault& fault, Reply& reply, std::uint64_t seed);

}  // namespace vazoz::testsites

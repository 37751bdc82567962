#include "testsites/faulty_body.h"

#include <algorithm>

#include "testsites/seeded_random.h"

namespace vazoz::testsites {
namespace {

// Comes after the end of the page, so it adds bytes without adding markers or text.
constexpr std::string_view kPadding = "<!-- padding -->\r\n";

}  // namespace

Body::Body(std::string head, std::size_t size, Fill fill, std::uint64_t seed)
    : head_(std::move(head)), size_(std::max(size, head_.size())), fill_(fill), seed_(seed) {}

Body::Body(std::string whole) : Body(std::move(whole), 0, Fill::Padding, 0) {}

char Body::FillerAt(std::size_t offset) const {
    if (fill_ == Fill::Padding) {
        return kPadding[(offset - head_.size()) % kPadding.size()];
    }
    // Garbage is a function of its offset, so any slice can be made on its own.
    SeededRandom random(seed_, {offset / 8});
    return static_cast<char>((random.Next() >> ((offset % 8) * 8)) & 0xFF);
}

std::string Body::Slice(std::size_t offset, std::size_t n) const {
    std::string out;
    const std::size_t end = std::min(size_, offset + n);
    if (offset < head_.size()) {
        out = head_.substr(offset, std::min(end, head_.size()) - offset);
        offset = head_.size();
    }
    for (; offset < end; ++offset) {
        out += FillerAt(offset);
    }
    return out;
}

Body FaultyBody(const Fault& fault, Reply& reply, std::uint64_t seed) {
    if (fault.status != 0) {
        reply.status = fault.status;
        if (reply.charset == Charset::Binary) {
            reply = Page(fault.status, Charset::Utf8, "");
        }
        return Body(fault.body);
    }
    if (fault.garbageBytes > 0) {
        reply.contentType = "text/html";
        return Body("", fault.garbageBytes, Body::Fill::Garbage, seed);
    }
    if (fault.withoutMarkers) {
        reply = Page(200, reply.charset == Charset::Gbk ? Charset::Gbk : Charset::Utf8,
                     MaintenancePage());
    }
    if (fault.oversizedBytes > 0) {
        return Body(std::move(reply.body), fault.oversizedBytes, Body::Fill::Padding, seed);
    }
    return Body(std::move(reply.body));
}

}  // namespace vazoz::testsites

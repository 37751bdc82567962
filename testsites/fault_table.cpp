#include "testsites/fault_table.h"

namespace vazoz::testsites {

Fault Fault::Delay(std::chrono::milliseconds d) {
    Fault fault;
    fault.delay = d;
    return fault;
}

Fault Fault::Stall(std::chrono::milliseconds s) {
    Fault fault;
    fault.stall = s;
    return fault;
}

Fault Fault::Reset() {
    Fault fault;
    fault.reset = true;
    return fault;
}

Fault Fault::Status(int status, std::string body) {
    Fault fault;
    fault.status = status;
    fault.body = std::move(body);
    return fault;
}

Fault Fault::Oversized(std::size_t bytes) {
    Fault fault;
    fault.oversizedBytes = bytes;
    return fault;
}

Fault Fault::Garbage(std::size_t bytes) {
    Fault fault;
    fault.garbageBytes = bytes;
    return fault;
}

Fault Fault::WithoutMarkers() {
    Fault fault;
    fault.withoutMarkers = true;
    return fault;
}

Fault Fault::ShortBody() {
    Fault fault;
    fault.cutShort = true;
    return fault;
}

Fault Fault::BrokenChunks() {
    Fault fault;
    fault.cutShort = true;
    fault.chunked = true;
    return fault;
}

Fault Fault::Drip(std::chrono::milliseconds interval) {
    Fault fault;
    fault.drip = interval;
    return fault;
}

Fault Fault::HugeHeader(std::size_t bytes) {
    Fault fault;
    fault.headerBytes = bytes;
    return fault;
}

Fault Fault::Chunked() const {
    Fault fault = *this;
    fault.chunked = true;
    return fault;
}

Fault Fault::FirstRequests(int count) const {
    Fault fault = *this;
    fault.firstRequests = count;
    return fault;
}

Fault Fault::WithRetryAfter(int seconds) const {
    Fault fault = *this;
    fault.retryAfterSeconds = seconds;
    return fault;
}

std::string TargetOf(std::string_view address) {
    constexpr std::string_view kScheme = "http://";
    if (address.substr(0, kScheme.size()) == kScheme) {
        address.remove_prefix(kScheme.size());
    }
    if (!address.empty() && address.front() != '/') {
        const std::size_t slash = address.find('/');
        address = slash == std::string_view::npos ? std::string_view() : address.substr(slash);
    }
    return address.empty() ? "/" : std::string(address);
}

void FaultTable::Set(std::string_view address, Fault fault) {
    byTarget_.insert_or_assign(TargetOf(address), Entry{std::move(fault)});
}

void FaultTable::SetForAll(Fault fault) {
    forAll_ = Entry{std::move(fault)};
}

void FaultTable::Clear() {
    byTarget_.clear();
    forAll_.reset();
}

std::optional<Fault> FaultTable::TakeFrom(Entry& entry) {
    if (entry.fault.firstRequests > 0 && entry.taken >= entry.fault.firstRequests) {
        return std::nullopt;
    }
    ++entry.taken;
    return entry.fault;
}

std::optional<Fault> FaultTable::Take(std::string_view target) {
    if (auto exact = byTarget_.find(target); exact != byTarget_.end()) {
        return TakeFrom(exact->second);
    }
    const std::string_view path = target.substr(0, target.find('?'));
    if (auto byPath = byTarget_.find(path); byPath != byTarget_.end()) {
        return TakeFrom(byPath->second);
    }
    return forAll_ ? TakeFrom(*forAll_) : std::nullopt;
}

}  // namespace vazoz::testsites

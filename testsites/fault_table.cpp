#include "testsites/fault_table.h"

#include <type_traits>
#include <utility>

namespace vazoz::testsites {
namespace {

// `from` with one of its fields set to `value`: every named fault is the default one, or the
// fault it is called on, with one thing changed.
template <typename Field>
Fault With(Fault from, Field Fault::*field, std::type_identity_t<Field> value) {
    from.*field = std::move(value);
    return from;
}

}  // namespace

Fault Fault::Delay(std::chrono::milliseconds d) {
    return With({}, &Fault::delay, d);
}

Fault Fault::Stall(std::chrono::milliseconds s) {
    return With({}, &Fault::stall, s);
}

Fault Fault::Reset() {
    return With({}, &Fault::reset, true);
}

Fault Fault::Status(int status, std::string body) {
    return With(With({}, &Fault::status, status), &Fault::body, std::move(body));
}

Fault Fault::Redirect(std::string location) {
    return With(Status(302, ""), &Fault::location, std::move(location));
}

Fault Fault::Oversized(std::size_t bytes) {
    return With({}, &Fault::oversizedBytes, bytes);
}

Fault Fault::Garbage(std::size_t bytes) {
    return With({}, &Fault::garbageBytes, bytes);
}

Fault Fault::WithoutMarkers() {
    return With({}, &Fault::withoutMarkers, true);
}

Fault Fault::ShortBody() {
    return With({}, &Fault::cutShort, true);
}

Fault Fault::BrokenChunks() {
    return ShortBody().Chunked();
}

Fault Fault::Drip(std::chrono::milliseconds interval) {
    return With({}, &Fault::drip, interval);
}

Fault Fault::HugeHeader(std::size_t bytes) {
    return With({}, &Fault::headerBytes, bytes);
}

Fault Fault::Chunked() const {
    return With(*this, &Fault::chunked, true);
}

Fault Fault::FirstRequests(int count) const {
    return With(*this, &Fault::firstRequests, count);
}

Fault Fault::WithRetryAfter(int seconds) const {
    return With(*this, &Fault::retryAfterSeconds, seconds);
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

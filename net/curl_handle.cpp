#include "net/curl_handle.h"

#include <utility>

namespace vazoz {

bool EnsureCurlInitialised() {
    // A function-local static is initialised exactly once even when threads race here; the
    // library is never cleaned up, since transfers may still run while the process exits.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

CurlEasy::CurlEasy() : handle_(EnsureCurlInitialised() ? curl_easy_init() : nullptr) {}

CurlEasy::~CurlEasy() {
    if (handle_ != nullptr) {
        curl_easy_cleanup(handle_);
    }
}

CurlEasy::CurlEasy(CurlEasy&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

CurlEasy& CurlEasy::operator=(CurlEasy&& other) noexcept {
    if (this != &other) {
        CurlEasy doomed(std::move(*this));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

CurlMulti::CurlMulti() : handle_(EnsureCurlInitialised() ? curl_multi_init() : nullptr) {}

CurlMulti::~CurlMulti() {
    if (handle_ != nullptr) {
        curl_multi_cleanup(handle_);
    }
}

CurlMulti::CurlMulti(CurlMulti&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

CurlMulti& CurlMulti::operator=(CurlMulti&& other) noexcept {
    if (this != &other) {
        CurlMulti doomed(std::move(*this));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

CurlHeaderList::~CurlHeaderList() {
    curl_slist_free_all(list_);
}

CurlHeaderList::CurlHeaderList(CurlHeaderList&& other) noexcept
    : list_(std::exchange(other.list_, nullptr)) {}

CurlHeaderList& CurlHeaderList::operator=(CurlHeaderList&& other) noexcept {
    if (this != &other) {
        curl_slist_free_all(list_);
        list_ = std::exchange(other.list_, nullptr);
    }
    return *this;
}

bool CurlHeaderList::Append(const std::string& line) {
    curl_slist* grown = curl_slist_append(list_, line.c_str());
    if (grown == nullptr) {
        return false;
    }
    list_ = grown;
    return true;
}

}  // namespace vazoz

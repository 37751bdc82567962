#include "net/curl_handle.h"

namespace vazoz {

bool EnsureCurlInitialised() {
    // A function-local static is initialised exactly once even when threads race here; the
    // library is never cleaned up, since transfers may still run while the process exits.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

CurlEasy::CurlEasy() : UniqueHandle(EnsureCurlInitialised() ? curl_easy_init() : nullptr) {}

CurlMulti::CurlMulti() : UniqueHandle(EnsureCurlInitialised() ? curl_multi_init() : nullptr) {}

bool CurlHeaderList::Append(const std::string& line) {
    curl_slist* grown = curl_slist_append(list_.get(), line.c_str());
    if (grown == nullptr) {
        return false;
    }
    // The list grew in place: its head stays the one held (or is the first item).
    static_cast<void>(list_.release());
    list_.reset(grown);
    return true;
}

}  // namespace vazoz

// Owners of the libcurl handles one transfer needs; they move, and free their handle once.
#pragma once

#include <curl/curl.h>

#include <string>

#include "text/unique_handle.h"

namespace vazoz {

// One easy handle; libcurl is initialised for the process before the first one is made.
// An empty handle (creation failed) converts to false.
class CurlEasy : public UniqueHandle<CURL*, FreeWith<curl_easy_cleanup>> {
  public:
    CurlEasy();
};

// A multi handle that drives one easy handle, so a transfer can be woken from another thread.
class CurlMulti : public UniqueHandle<CURLM*, FreeWith<curl_multi_cleanup>> {
  public:
    CurlMulti();
};

// A list of request header lines; it must outlive the transfer that uses it.
class CurlHeaderList {
  public:
    // False when libcurl could not store the line.
    bool Append(const std::string& line);
    curl_slist* get() const { return list_.get(); }

  private:
    UniqueHandle<curl_slist*, FreeWith<curl_slist_free_all>> list_;
};

// libcurl's process-wide set-up, done once whichever thread asks first; false when it failed.
bool EnsureCurlInitialised();

}  // namespace vazoz

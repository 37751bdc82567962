// Move-only owners of the libcurl handles one transfer needs.
#pragma once

#include <curl/curl.h>

#include <string>

namespace vazoz {

// One easy handle; libcurl is initialised for the process before the first one is made.
// An empty handle (creation failed) converts to false.
class CurlEasy {
  public:
    CurlEasy();
    ~CurlEasy();
    CurlEasy(CurlEasy&& other) noexcept;
    CurlEasy& operator=(CurlEasy&& other) noexcept;
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

  private:
    CURL* handle_;
};

// A multi handle that drives one easy handle, so a transfer can be woken from another thread.
class CurlMulti {
  public:
    CurlMulti();
    ~CurlMulti();
    CurlMulti(CurlMulti&& other) noexcept;
    CurlMulti& operator=(CurlMulti&& other) noexcept;
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    CURLM* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

  private:
    CURLM* handle_;
};

// A list of request header lines; it must outlive the transfer that uses it.
class CurlHeaderList {
  public:
    CurlHeaderList() = default;
    ~CurlHeaderList();
    CurlHeaderList(CurlHeaderList&& other) noexcept;
    CurlHeaderList& operator=(CurlHeaderList&& other) noexcept;
    CurlHeaderList(const CurlHeaderList&) = delete;
    CurlHeaderList& operator=(const CurlHeaderList&) = delete;

    // False when libcurl could not store the line.
    bool Append(const std::string& line);
    curl_slist* get() const { return list_; }

  private:
    curl_slist* list_ = nullptr;
};

// libcurl's process-wide set-up, done once whichever thread asks first; false when it failed.
bool EnsureCurlInitialised();

}  // namespace vazoz

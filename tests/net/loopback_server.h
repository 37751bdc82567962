// An HTTP server on 127.0.0.1 (a port of the system's choosing) inside the test process. It
// answers with canned responses per path and records every request it gets.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/refusing_port.h"

namespace vazoz::test {

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
    std::string method;
    std::string target;  // as on the request line: path and query, or an absolute URL
    std::string version;
    HeaderLines headers;
    std::string body;

    // Every value of the header `name` (compared regardless of case), in arrival order.
    std::vector<std::string> Values(const std::string& name) const;
};

struct CannedResponse {
    int status = 200;
    HeaderLines headers;  // a Content-Type here replaces the default text/plain
    std::string body;
};

class LoopbackServer {
  public:
    // Paths with a behaviour of their own; every other path gets its canned response, or
    // 200 "hello" when none was set.
    static constexpr const char* kStallBeforeHeaders = "/stall-before-headers";
    static constexpr const char* kStallInBody = "/stall-in-body";
    static constexpr const char* kEndlessBody = "/endless-body";  // chunked, until the client quits

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:<port>" followed by `path`, without a scheme.
    std::string Address(const std::string& path) const;

    void Serve(const std::string& path, CannedResponse response);
    std::vector<RecordedRequest> Requests() const;
    // Waits (at most a few seconds) until a stalling path has begun to stall; false on time-out.
    bool WaitForStall();

  private:
    void Record(const httplib::Request& request);
    void Stall(std::unique_lock<std::mutex>& lock);

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, CannedResponse> canned_;
    std::vector<RecordedRequest> requests_;
    int stalls_ = 0;
    bool closing_ = false;
};

}  // namespace vazoz::test

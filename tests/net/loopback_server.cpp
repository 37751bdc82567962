#include "tests/net/loopback_server.h"

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/eventually.h"

namespace vazoz::test {

std::vector<std::string> RecordedRequest::Values(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) {
            values.push_back(value);
        }
    }
    return values;
}

LoopbackServer::LoopbackServer() {
    server_.set_keep_alive_max_count(1);
    server_.Get(kStallBeforeHeaders, [this](const httplib::Request& request, httplib::Response&) {
        Record(request);
        std::unique_lock lock(mutex_);
        Stall(lock);
    });
    server_.Get(kStallInBody, [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        response.set_chunked_content_provider("text/plain",
                                              [this](std::size_t, httplib::DataSink& sink) {
                                                  sink.write("partial", 7);
                                                  std::unique_lock lock(mutex_);
                                                  Stall(lock);
                                                  return false;
                                              });
    });
    server_.Get(kEndlessBody, [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        response.set_chunked_content_provider("text/plain",
                                              [](std::size_t, httplib::DataSink& sink) {
                                                  static const std::string chunk(1 << 20, 'x');
                                                  return sink.write(chunk.data(), chunk.size());
                                              });
    });
    auto answer = [this](const httplib::Request& request, httplib::Response& response) {
        Record(request);
        std::lock_guard lock(mutex_);
        const auto found = canned_.find(request.path);
        if (found == canned_.end()) {
            response.set_content("hello", "text/plain");
            return;
        }
        const CannedResponse& canned = found->second;
        response.status = canned.status;
        std::string contentType = "text/plain";
        for (const auto& [name, value] : canned.headers) {
            if (strcasecmp(name.c_str(), "Content-Type") == 0) {
                contentType = value;
            } else {
                response.headers.emplace(name, value);
            }
        }
        response.set_content(canned.body, contentType.c_str());
    };
    server_.Get(".*", answer);
    server_.Post(".*", answer);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("the loopback server could not bind");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop that comes before the accept loop runs would be lost and the join would hang.
    if (!test::Eventually([this] { return server_.is_running(); })) {
        // Neither a stop nor a join would end a server whose loop never ran.
        std::fputs("the loopback server did not start\n", stderr);
        std::abort();
    }
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::Address(const std::string& path) const {
    return "127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::Serve(const std::string& path, CannedResponse response) {
    std::lock_guard lock(mutex_);
    canned_[path] = std::move(response);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LoopbackServer::WaitForStall() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return stalls_ > 0; });
}

void LoopbackServer::Record(const httplib::Request& request) {
    RecordedRequest recorded{request.method, request.target, request.version, {}, request.body};
    for (const auto& [name, value] : request.headers) {
        // The server library files the connection's addresses among the header lines.
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" &&
            name != "LOCAL_PORT") {
            recorded.headers.emplace_back(name, value);
        }
    }
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(recorded));
    }
    changed_.notify_all();
}

void LoopbackServer::Stall(std::unique_lock<std::mutex>& lock) {
    ++stalls_;
    changed_.notify_all();
    // Held until the server closes; a bound keeps a broken test from hanging for ever.
    changed_.wait_for(lock, std::chrono::seconds(30), [this] { return closing_; });
}

}  // namespace vazoz::test

#include "net/connection_check.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "net/http.h"

namespace vazoz {
namespace {

// Requests a stop on `source` once `timeout` has passed, unless destroyed before.
class StopAfter {
  public:
    StopAfter(StopSource& source, std::chrono::milliseconds timeout)
        : timer_([&source, timeout](std::stop_token cancelled) {
              std::mutex mutex;
              std::condition_variable_any wakeUp;
              std::unique_lock lock(mutex);
              if (!wakeUp.wait_for(lock, cancelled, timeout, [] { return false; }) &&
                  !cancelled.stop_requested()) {
                  source.request_stop();
              }
          }) {}

  private:
    std::jthread timer_;
};

}  // namespace

bool PageAnswers(std::string_view url, std::chrono::milliseconds timeout) {
    StopSource stop;
    HttpOptions options;
    options.stop = stop.get_token();
    {
        const StopAfter deadline(stop, timeout);
        HttpRequestBytes(url, options);
    }
    return options.responseHeaders.starts_with("HTTP/");
}

bool IsLoopbackUrl(std::string_view url) {
    const Text host = UrlHost(url);
    const bool dottedNumbers = host.find_first_not_of("0123456789.") == Text::npos;
    return host == "localhost" || (host.starts_with("127.") && dottedNumbers);
}

}  // namespace vazoz

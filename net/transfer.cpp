#include "net/transfer.h"

#include "net/proxy.h"

#include <algorithm>
#include <optional>
#include <stop_token>

#include "net/curl_handle.h"
#include "net/request_url.h"

namespace vazoz {
namespace {

// A redirect loop must end; the count is generous for any real site.
// With the stop callback waking the poll, this only bounds how long a poll may sleep.
constexpr int kPollMilliseconds = 1000;

struct Sink {
    TransferOutcome* outcome;
    const StopToken* stop;
    CURL* easy;
    std::size_t bodyLimit;
};

// A body without a length grows by doubling up to this; past it, room up to the body limit is
// taken at once. Only the pages written to count as memory, and no earlier part is copied
// again and left behind in the heap, so a body's memory stays near its size.
constexpr std::size_t kDoublingBytes = 256 * 1024;

// The room the body will need: its announced length when it has one (so it is never copied
// while it grows), else twice what it has, or the whole limit once it is large.
std::size_t RoomFor(const Sink& sink, std::size_t needed) {
    const std::string& body = sink.outcome->body.raw;
    curl_off_t announced = -1;
    if (body.empty() &&
        curl_easy_getinfo(sink.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0 && static_cast<std::size_t>(announced) <= sink.bodyLimit) {
        return std::max(needed, static_cast<std::size_t>(announced));
    }
    const std::size_t doubled = std::max(needed, 2 * body.capacity());
    return doubled <= kDoublingBytes ? doubled : sink.bodyLimit;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* userdata) {
    const Sink& sink = *static_cast<Sink*>(userdata);
    std::string& body = sink.outcome->body.raw;
    const std::size_t n = size * count;
    if (n > sink.bodyLimit - body.size()) {
        sink.outcome->tooLarge = true;
        return 0;  // anything but n makes libcurl end the transfer
    }
    if (body.size() + n > body.capacity()) {
        body.reserve(RoomFor(sink, body.size() + n));
    }
    body.append(data, n);
    return n;
}

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* userdata) {
    const Sink& sink = *static_cast<Sink*>(userdata);
    const std::size_t n = size * count;
    HeaderBlock& headers = sink.outcome->headers;
    headers.AddLine(std::string_view(data, n));
    if (headers.length() > kHeaderBlockLimit) {
        sink.outcome->tooLarge = true;
        return 0;
    }
    return n;
}

int OnProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Sink*>(userdata)->stop->stop_requested() ? 1 : 0;
}

bool ApplyOptions(CURL* easy, const TransferRequest& request, Sink& sink) {
    bool ok = true;
    auto set = [&](CURLoption option, auto value) {
        ok = ok && curl_easy_setopt(easy, option, value) == CURLE_OK;
    };
    set(CURLOPT_URL, request.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // The object name goes out as the caller wrote it; "/../" is not folded away.
    set(CURLOPT_PATH_AS_IS, 1L);
    set(CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    set(CURLOPT_MAXREDIRS, kMaxRedirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectTimeout.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(kLowSpeedTime.count()));
    set(CURLOPT_NOSIGNAL, 1L);
    const std::chrono::milliseconds deadline =
        request.deadline.count() > 0 ? request.deadline : kRequestDeadline;
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(deadline.count()));
    // A body announced as too large is refused before any of it is read.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.bodyLimit));
    // The request's own proxy, else the program's; the scheme of its address says which kind.
    if (const std::optional<std::string> proxy = request.proxy ? request.proxy : ProgramProxy()) {
        set(CURLOPT_PROXY, proxy->c_str());
        set(CURLOPT_NOPROXY, "");
        set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    } else {
        set(CURLOPT_PROXY, "");  // "" also overrides http_proxy and friends of the environment
        set(CURLOPT_NOPROXY, "*");
    }
    set(CURLOPT_WRITEFUNCTION, &OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&sink));
    set(CURLOPT_HEADERFUNCTION, &OnHeaderLine);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&sink));
    set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&sink));
    set(CURLOPT_NOPROGRESS, 0L);
    return ok;
}

// Drives the transfer; a stop request wakes the poll at once, so a stalled server cannot hold
// the caller for longer than it takes to notice.
CURLcode Run(CURL* easy, CURLM* keptMulti, const StopToken& stop, bool& stopped) {
    std::optional<CurlMulti> ownMulti;
    if (keptMulti == nullptr) {
        ownMulti.emplace();
    }
    CURLM* const multi = keptMulti != nullptr ? keptMulti : ownMulti->get();
    if (multi == nullptr || curl_multi_add_handle(multi, easy) != CURLM_OK) {
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_RECV_ERROR;
    {
        std::stop_callback wake(stop, [multi] { curl_multi_wakeup(multi); });
        int running = 1;
        while (running > 0) {
            if (stop.stop_requested()) {
                stopped = true;
                break;
            }
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                break;
            }
            if (running > 0 &&
                curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr) != CURLM_OK) {
                break;
            }
        }
        int pending = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &pending)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
            }
        }
    }
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        stopped = true;
    }
    curl_multi_remove_handle(multi, easy);
    return result;
}

}  // namespace

TransferOutcome PerformTransfer(CURL* easy, const TransferRequest& request) {
    TransferOutcome outcome;
    Sink sink{&outcome, &request.stop, easy, request.bodyLimit};
    if (!ApplyOptions(easy, request, sink)) {
        return outcome;
    }
    outcome.result = Run(easy, request.keptMulti, request.stop, outcome.stopped);
    if (outcome.result == CURLE_FILESIZE_EXCEEDED) {
        outcome.tooLarge = true;
    }
    outcome.succeeded = outcome.result == CURLE_OK && !outcome.stopped;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.status);
    long redirects = 0;
    char* effective = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK && redirects > 0 &&
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
        effective != nullptr) {
        outcome.finalUrl = effective;
    }
    if (outcome.stopped || outcome.tooLarge) {
        outcome.body = Bytes();
    } else if (outcome.body.raw.capacity() > 2 * outcome.body.raw.size()) {
        outcome.body.raw.shrink_to_fit();  // the room taken for a large body it did not fill
    }
    return outcome;
}

}  // namespace vazoz

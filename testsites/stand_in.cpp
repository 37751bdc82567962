// The server half of StandIn: start, stop, answer, faults, the request log and settings.
#include "testsites/stand_in.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "testsites/connection_reset.h"
#include "testsites/faulty_body.h"
#include "testsites/listen_backlog.h"
#include "testsites/router.h"
#include "testsites/rule_router.h"
#include "testsites/stand_in_impl.h"

namespace vazoz::testsites {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// One line of a huge header block; many of them make up the size asked for.
constexpr std::size_t kHeaderLineBytes = 1000;
// As many connections at once as the largest search pool (64 sources, and the built-in sites)
// and a job's connections beside it: each kept connection holds a thread.
constexpr int kServerThreads = 128;
// A kept connection serves any number of requests, as a real site's would for one download.
constexpr std::size_t kRequestsPerConnection = 1'000'000;

// The server's pool of connection threads, counting each accepted connection and making a new
// connection wait one round trip before its first request is read.
class ConnectionPool : public httplib::TaskQueue {
  public:
    explicit ConnectionPool(StandIn::Impl& impl) : impl_(impl), pool_(kServerThreads) {}

    void enqueue(std::function<void()> connection) override {
        {
            std::lock_guard lock(impl_.mutex);
            ++impl_.accepted;
        }
        pool_.enqueue([this, connection = std::move(connection)] {
            if (const auto rtt = impl_.RoundTrip(); rtt.count() > 0) {
                impl_.Wait(rtt);
            }
            connection();
        });
    }
    void shutdown() override { pool_.shutdown(); }

  private:
    StandIn::Impl& impl_;
    httplib::ThreadPool pool_;
};

// Counts a request as being answered for as long as it lives.
class Answering {
  public:
    explicit Answering(StandIn::Impl& impl) : impl_(impl) {
        std::lock_guard lock(impl_.mutex);
        impl_.mostAnswering = std::max(impl_.mostAnswering, ++impl_.answering);
    }
    ~Answering() {
        std::lock_guard lock(impl_.mutex);
        --impl_.answering;
    }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;

  private:
    StandIn::Impl& impl_;
};

// Entries the HTTP library adds to the header map itself; no client sent them.
bool IsLibraryEntry(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The origin form ("/path?query") of a proxy's absolute-URI target for this server's `port`,
// or the target itself when it is already one; nothing for a URI of another host.
std::optional<std::string> OriginForm(const std::string& target, int port, bool& viaProxy) {
    constexpr std::string_view kScheme = "http://";
    viaProxy =
        target.size() >= kScheme.size() && SameLetters(target.substr(0, kScheme.size()), kScheme);
    if (!viaProxy) {
        return target;
    }
    const std::size_t slash = target.find('/', kScheme.size());
    const std::string authority = target.substr(kScheme.size(), slash - kScheme.size());
    const std::string ours = ":" + std::to_string(port);
    if (!SameLetters(authority, "127.0.0.1" + ours) &&
        !SameLetters(authority, "localhost" + ours)) {
        return std::nullopt;
    }
    return slash == std::string::npos ? std::string("/") : target.substr(slash);
}

std::string RecordOf(const UpdateInfo& update) {
    return GbkToUtf8(update.version + "|" + update.changes + "|" + update.downloadUrl + "|" +
                     update.updateTime);
}

}  // namespace

const Text& SiteName(Site site) {
    return site == Site::A ? Gbk("笔趣阁") : Gbk("乐文");
}

Text LoggedRequest::Path() const {
    return target.substr(0, target.find('?'));
}

Text LoggedRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (SameLetters(key, name)) {
            return value;
        }
    }
    return {};
}

bool LoggedRequest::HasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& line) { return SameLetters(line.first, name); });
}

StandIn::Impl::Impl(StandInOptions givenOptions)
    : options(std::move(givenOptions)),
      roundTripMs(options.rtt.count()),
      catalogue(options),
      ruleCatalogue(catalogue, options) {}

bool StandIn::Impl::Wait(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, duration, [this] { return stopping; });
}

void StandIn::Impl::Serve(const httplib::Request& request, httplib::Response& response) {
    const Answering answering(*this);
    bool viaProxy = false;
    const std::optional<std::string> target = OriginForm(request.target, port, viaProxy);
    if (!target) {
        response.status = 502;  // a proxy of the stand-in's own hosts alone
        return;
    }
    std::optional<Fault> fault;
    std::string record;
    {
        std::lock_guard lock(mutex);
        LoggedRequest logged{request.method, *target, {}, viaProxy};
        for (const auto& [name, value] : request.headers) {
            if (!IsLibraryEntry(name)) {
                logged.headers.emplace_back(name, value);
            }
        }
        log.push_back(std::move(logged));
        fault = faults.Take(*target);
        record = updateRecordUtf8;
    }
    if (const auto rtt = RoundTrip(); rtt.count() > 0 && !Wait(rtt)) {
        return;
    }
    if (fault && fault->delay.count() > 0 && !Wait(fault->delay)) {
        return;
    }
    if (fault && fault->reset) {
        ResetConnection(port, request.remote_port);
        return;
    }

    const PageContext context{catalogue, base};
    const std::string word = request.get_param_value("q");
    const std::string id = request.get_param_value("s");
    const std::size_t question = target->find('?');
    const std::string path = target->substr(0, question);
    const RuleSiteProfile* ruleSite = ProfileAt(path);
    Reply reply = [&] {
        std::shared_lock pages(catalogueMutex);
        if (ruleSite != nullptr) {
            const std::string_view query = question == std::string::npos
                                               ? std::string_view()
                                               : std::string_view(*target).substr(question + 1);
            const std::string cookie = request.get_header_value("Cookie");
            return RuleSiteReply({ruleCatalogue, base}, *ruleSite,
                                 {request.method, path, query, request.body, cookie});
        }
        return Route(context, {path, word, id}, record);
    }();
    if (ruleSite != nullptr && ruleSite->stalls) {
        // On top of whatever fault the address has (the --delay of every answer among them).
        if (!fault) {
            fault = Fault::Stall(kRuleSiteStall);
        } else if (fault->stall.count() == 0) {
            fault->stall = kRuleSiteStall;
        }
    }
    Body body = fault ? FaultyBody(*fault, reply, options.seed) : Body(std::move(reply.body));
    response.status = reply.status;
    for (const std::string& line : reply.setCookies) {
        response.headers.emplace("Set-Cookie", line);
    }
    if (fault && fault->status != 0 && !fault->location.empty()) {
        response.set_header("Location", fault->location);
    }
    if (fault && fault->status != 0 && fault->retryAfterSeconds >= 0) {
        response.set_header("Retry-After", std::to_string(fault->retryAfterSeconds));
    }
    for (std::size_t sent = 0, line = 0; fault && sent < fault->headerBytes; ++line) {
        const std::string name = "X-Padding-" + std::to_string(line);
        response.set_header(name, std::string(kHeaderLineBytes, 'p'));
        sent += name.size() + kHeaderLineBytes + 4;
    }

    const auto stall = fault ? fault->stall : std::chrono::milliseconds(0);
    const auto drip = fault ? fault->drip : std::chrono::milliseconds(0);
    const bool cutShort = fault && fault->cutShort;
    const bool chunked = fault && fault->chunked;
    if (stall.count() == 0 && drip.count() == 0 && body.IsWhole() && !cutShort && !chunked) {
        response.set_content(body.Head(), reply.contentType.c_str());
        return;
    }
    // Sent piece by piece; with a stall, the first half goes out, then the server waits; cut
    // short, the first half goes out and then the connection closes.
    struct Progress {
        Body body;
        std::size_t half;
        bool stalled;
    };
    auto progress = std::make_shared<Progress>(Progress{std::move(body), 0, stall.count() == 0});
    progress->half = progress->body.Size() / 2;
    auto send = [this, progress, stall, drip, cutShort](std::size_t offset,
                                                        httplib::DataSink& sink) {
        if (cutShort && offset >= progress->half) {
            return false;
        }
        if (drip.count() > 0) {
            const std::string byte = progress->body.Slice(offset, 1);
            return Wait(drip) && sink.write(byte.data(), byte.size());
        }
        if (!progress->stalled && offset >= progress->half) {
            progress->stalled = true;
            if (!Wait(stall)) {
                return false;
            }
        }
        const std::size_t end =
            progress->stalled && !cutShort ? progress->body.Size() : progress->half;
        const std::string piece = progress->body.Slice(offset, std::min(kChunk, end - offset));
        return sink.write(piece.data(), piece.size());
    };
    if (!chunked) {
        response.set_content_provider(
            progress->body.Size(), reply.contentType,
            [send](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                return send(offset, sink);
            });
        return;
    }
    response.set_chunked_content_provider(
        reply.contentType, [send, progress](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= progress->body.Size()) {
                sink.done();
                return true;
            }
            return send(offset, sink);
        });
}

StandIn::StandIn(StandInOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
    Impl& impl = *impl_;
    impl.server.new_task_queue = [&impl] { return new ConnectionPool(impl); };
    impl.server.set_keep_alive_max_count(kRequestsPerConnection);
    // Without it a kept connection waits for the client's delayed acknowledgement between the
    // header and the body of every answer.
    impl.server.set_tcp_nodelay(true);
    auto serve = [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.Serve(request, response);
    };
    // Before the catch-all handlers, which would take it for a page of the sites.
    impl.server.Post("/control/grow",
                     [&impl](const httplib::Request& request, httplib::Response& response) {
                         impl.GrowControl(request, response);
                     });
    impl.server.Post("/control/rtt",
                     [&impl](const httplib::Request& request, httplib::Response& response) {
                         impl.RoundTripControl(request, response);
                     });
    impl.server.Get(".*", serve);
    impl.server.Post(".*", serve);
    impl.port =
        impl.options.port == 0
            ? impl.server.bind_to_any_port("127.0.0.1")
            : (impl.server.bind_to_port("127.0.0.1", impl.options.port) ? impl.options.port : -1);
    if (impl.port <= 0) {
        throw std::runtime_error("the stand-in cannot listen on 127.0.0.1");
    }
    if (!WidenListenBacklog(impl.port)) {
        throw std::runtime_error("the stand-in cannot widen its listening backlog");
    }
    impl.host = "127.0.0.1:" + std::to_string(impl.port);
    impl.base = "http://" + impl.host;
    impl.BuildManifest();
    impl.BuildRuleManifest();
    impl.update.version = impl.options.updateVersion;
    impl.update.changes = Gbk("修复了搜索结果的作者显示#换行符加快了章节下载");
    impl.update.downloadUrl = impl.base + "/download.html";
    impl.update.updateTime = "2016-09-01";
    impl.updateRecordUtf8 = RecordOf(impl.update);
    impl.thread = std::thread([&impl] { impl.server.listen_after_bind(); });
    // A stop request before the accept loop runs would be lost; so return only once it runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!impl.server.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

StandIn::~StandIn() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    impl_->server.stop();
    impl_->thread.join();
}

int StandIn::Port() const {
    return impl_->port;
}
Text StandIn::Host() const {
    return impl_->host;
}
Text StandIn::BaseUrl() const {
    return impl_->base;
}
Text StandIn::UpdatePageUrl() const {
    return impl_->base + std::string(kUpdatePath);
}
Text StandIn::ConnectCheckUrl() const {
    return impl_->base + std::string(kConnectCheckPath);
}
Text StandIn::RankingUrl(int page) const {
    return impl_->base + "/topallvisit/" + std::to_string(page) + ".html";
}

void StandIn::SetUpdate(const UpdateInfo& update) {
    std::lock_guard lock(impl_->mutex);
    impl_->update = update;
    impl_->updateRecordUtf8 = RecordOf(update);
}

void StandIn::SetUpdateRecord(std::string_view record) {
    std::lock_guard lock(impl_->mutex);
    impl_->updateRecordUtf8 = GbkToUtf8(record);
}

UpdateInfo StandIn::Update() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->update;
}

void StandIn::SetFault(std::string_view address, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.Set(address, std::move(fault));
}

void StandIn::SetFaultForAll(Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.SetForAll(std::move(fault));
}

void StandIn::ClearFaults() {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.Clear();
}

std::vector<LoggedRequest> StandIn::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->log;
}

int StandIn::ProxiedRequests() const {
    std::lock_guard lock(impl_->mutex);
    return static_cast<int>(std::count_if(impl_->log.begin(), impl_->log.end(),
                                          [](const LoggedRequest& r) { return r.viaProxy; }));
}

void StandIn::ClearRequests() {
    std::lock_guard lock(impl_->mutex);
    impl_->log.clear();
    impl_->mostAnswering = impl_->answering;
}

int StandIn::AcceptedConnections() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->accepted;
}

int StandIn::MostRequestsAtOnce() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->mostAnswering;
}

std::string StandIn::AnswerWithoutNetwork(std::string_view address) const {
    std::string record;
    {
        std::lock_guard lock(impl_->mutex);
        record = impl_->updateRecordUtf8;
    }
    const std::string target = TargetOf(address);
    const std::string path = target.substr(0, target.find('?'));
    return Route(PageContext{impl_->catalogue, impl_->base}, {path, {}, {}}, record).body;
}

void StandIn::WriteSiteSettings(const Text& iniFile) const {
    WriteSiteSettingsFor(iniFile, impl_->host);
}

void WriteSiteSettingsFor(const Text& iniFile, const Text& host) {
    const Text section = "sites";
    for (const char* key : {"ranking", "biquge", "lewen_search", "site_search"}) {
        WriteSetting(iniFile, section, key, host);
    }
    const Text base = "http://" + host;
    WriteSetting(iniFile, section, "update_page", base + std::string(kUpdatePath));
    WriteSetting(iniFile, section, "connect_check", base + std::string(kConnectCheckPath));
}

}  // namespace vazoz::testsites

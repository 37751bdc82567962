// Novels that gain chapters while the stand-in runs, as the sites' novels do while they are
// being written; the demo grows one from another process to show an update.
#include <charconv>

#include "net/encoding.h"
#include "testsites/stand_in_impl.h"

namespace vazoz::testsites {
namespace {

constexpr std::string_view kLoopbackPeer = "127.0.0.1";

// The whole non-negative number `text`; -1 otherwise.
int NumberOf(const std::string& text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

}  // namespace

bool StandIn::Impl::AddChapters(int novelIndex, int count) {
    const std::unique_lock lock(catalogueMutex);
    if (!catalogue.AddChapters(novelIndex, count)) {
        return false;
    }
    const NovelData& data = catalogue.Novels()[static_cast<std::size_t>(novelIndex)];
    NovelInfo& novel = novels[static_cast<std::size_t>(novelIndex)];
    novel.chapterCount = data.chapterCount;
    novel.latestChapter = Utf8ToGbk(data.chapterTitles.back());
    return true;
}

void StandIn::Impl::Control(const httplib::Request& request, httplib::Response& response) {
    // The server listens on the loopback address only; the peer is checked all the same, so
    // that the control requests stay with this machine whatever the server is bound to.
    if (request.remote_addr != kLoopbackPeer) {
        response.status = 403;
        response.set_content("refused: control requests come from 127.0.0.1 only\n", "text/plain");
        return;
    }
    const int index = NumberOf(request.get_param_value("novel"));
    const int count = NumberOf(request.get_param_value("chapters"));
    if (index < 0 || count < 1 || !AddChapters(index, count)) {
        response.status = 400;
        response.set_content("expected novel=<index>&chapters=<count of 1 or more>\n",
                             "text/plain");
        return;
    }
    const std::shared_lock lock(catalogueMutex);
    response.set_content(
        "novel " + std::to_string(index) + ": " +
            std::to_string(catalogue.Novels()[static_cast<std::size_t>(index)].chapterCount) +
            " chapters\n",
        "text/plain");
}

bool StandIn::AddChapters(const NovelInfo& novel, int count) {
    return impl_->AddChapters(novel.index, count);
}

}  // namespace vazoz::testsites

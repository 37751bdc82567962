// Requests from another process of this machine that change the stand-in while it runs: a
// novel gains chapters (the demo grows the novels it downloaded to show an update), and the
// site moves to another distance (a benchmark fills a shelf at loopback speed, then updates it
// from afar).
#include <charconv>
#include <limits>

#include "testsites/stand_in_impl.h"

namespace vazoz::testsites {
namespace {

constexpr std::string_view kLoopbackPeer = "127.0.0.1";
constexpr int kMostChaptersAtOnce = 100000;
constexpr int kLongestRoundTripMs = 60000;

// The whole number `text` within [lowest, highest]; -1 otherwise.
int NumberWithin(const std::string& text, int lowest, int highest) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= lowest &&
                   value <= highest
               ? value
               : -1;
}

// The server listens on the loopback address only; the peer is checked all the same, so that
// control requests stay with this machine whatever the server is bound to. False (and the
// refusal answered) for another peer.
bool FromThisMachine(const httplib::Request& request, httplib::Response& response) {
    if (request.remote_addr == kLoopbackPeer) {
        return true;
    }
    response.status = 403;
    response.set_content("refused: control requests come from 127.0.0.1 only\n", "text/plain");
    return false;
}

}  // namespace

int StandIn::Impl::Grow(int index, int count) {
    const std::unique_lock lock(catalogueMutex);
    if (index >= 0 && index < static_cast<int>(catalogue.Novels().size())) {
        catalogue.AddChapters(index, count);
        RefreshNovel(index);
        return novels[static_cast<std::size_t>(index)].chapterCount;
    }
    const int position = RulePosition(index);
    if (position < 0) {
        return -1;
    }
    ruleCatalogue.AddChapters(index, count);
    RefreshRuleNovel(index);
    return ruleNovels[static_cast<std::size_t>(position)].chapterCount;
}

void StandIn::Impl::GrowControl(const httplib::Request& request, httplib::Response& response) {
    if (!FromThisMachine(request, response)) {
        return;
    }
    const int index =
        NumberWithin(request.get_param_value("novel"), 0, std::numeric_limits<int>::max());
    const int count = NumberWithin(request.get_param_value("chapters"), 1, kMostChaptersAtOnce);
    const int listed = index < 0 || count < 0 ? -1 : Grow(index, count);
    if (listed < 0) {
        response.status = 400;
        response.set_content("expected novel=<index>&chapters=<count of 1 or more>\n",
                             "text/plain");
        return;
    }
    response.set_content(
        "novel " + std::to_string(index) + ": " + std::to_string(listed) + " chapters\n",
        "text/plain");
}

void StandIn::Impl::RoundTripControl(const httplib::Request& request, httplib::Response& response) {
    if (!FromThisMachine(request, response)) {
        return;
    }
    const int ms = NumberWithin(request.get_param_value("ms"), 0, kLongestRoundTripMs);
    if (ms < 0) {
        response.status = 400;
        response.set_content("expected ms=<0 to " + std::to_string(kLongestRoundTripMs) + ">\n",
                             "text/plain");
        return;
    }
    roundTripMs = ms;
    response.set_content("round trip " + std::to_string(ms) + " ms\n", "text/plain");
}

}  // namespace vazoz::testsites

// The cookie jar of one rule source whose file sets enabledCookieJar: the jar text of the
// request engine ("name=value; name=value"), which every request of the source sends and which
// takes in what every answer sets (MergeCookies). One jar is shared by every thread that runs
// the source; each change is handed to a keeper (the jar's file beside the sources).
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace vazoz::rules {

class SourceCookieJar {
  public:
    // Called with the new jar text after each change, outside the jar's lock but in the order
    // of the changes.
    using Keeper = std::function<void(const std::string& jar)>;

    explicit SourceCookieJar(std::string jar = {}, Keeper keeper = {});
    SourceCookieJar(const SourceCookieJar&) = delete;
    SourceCookieJar& operator=(const SourceCookieJar&) = delete;

    std::string Text() const;
    // The jar a request sends: this one with the request's own "Cookie" value merged over it
    // (the request's entries win); the jar itself does not change.
    std::string ForRequest(std::string_view requestCookies) const;
    // Merges the cookies an answer set ("a=1; b=deleted", as the engine gathers them): a name
    // given again takes its new value, "=deleted" takes the name out.
    void Absorb(std::string_view received);

  private:
    mutable std::mutex mutex_;
    std::mutex keeping_;  // keeps the changes in order
    std::string jar_;
    Keeper keeper_;
};

// The entries of `cookies` that can go out in a header line: an entry holding a control byte
// (a line break would start a header line of its own) is left out.
std::string SendableCookies(std::string_view cookies);

}  // namespace vazoz::rules

/*
 * Filters cookie text so that it can stand in a header line, then merges it into one jar string
 * shared between threads. The constructor and Absorb change the jar; Text and ForRequest work on
 * copies, so a request never holds the lock while it merges.
 */
#include "sites/rules/request/source_cookie_jar.h"

#include <algorithm>

#include "net/cookie_jar.h"

namespace vazoz::rules {
namespace {

bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

}  // namespace

std::string SendableCookies(std::string_view cookies) {
    if (std::none_of(cookies.begin(), cookies.end(), IsControl)) {
        return std::string(cookies);
    }
    std::string out;
    for (const vazoz::Text& entry : Split(cookies, ";")) {
        if (std::none_of(entry.begin(), entry.end(), IsControl)) {
            out += out.empty() ? "" : ";";
            out += entry;
        }
    }
    return out;
}

SourceCookieJar::SourceCookieJar(std::string jar, Keeper keeper) : keeper_(std::move(keeper)) {
    vazoz::Text none;
    jar = SendableCookies(jar);
    jar_ = MergeCookies(jar, none);
}

std::string SourceCookieJar::Text() const {
    std::lock_guard lock(mutex_);
    return jar_;
}

std::string SourceCookieJar::ForRequest(std::string_view requestCookies) const {
    vazoz::Text jar = Text();
    if (requestCookies.empty()) {
        return jar;
    }
    vazoz::Text own = SendableCookies(requestCookies);
    return MergeCookies(jar, own);
}

void SourceCookieJar::Absorb(std::string_view received) {
    vazoz::Text cookies = SendableCookies(received);
    if (cookies.empty()) {
        return;
    }
    // Taken before mutex_ and held until the keeper returns, so changes reach the keeper in the
    // order they entered jar_. mutex_ is already free by then, so the keeper may call Text(), but
    // calling Absorb from it would lock keeping_ twice.
    std::lock_guard keeping(keeping_);
    std::string changed;
    {
        std::lock_guard lock(mutex_);
        vazoz::Text merged = jar_;
        MergeCookies(merged, cookies);
        if (merged == jar_) {
            return;
        }
        jar_ = merged;
        changed = std::move(merged);
    }
    if (keeper_) {
        keeper_(changed);
    }
}

}  // namespace vazoz::rules

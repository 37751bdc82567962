// The page part of the start-up connection check: the machine is online when the check page
// gives an HTTP answer (any status) within the time allowed.
#pragma once

#include <chrono>
#include <string_view>

namespace vazoz {

inline constexpr std::chrono::milliseconds kConnectionCheckTimeout{10000};

bool PageAnswers(std::string_view url, std::chrono::milliseconds timeout = kConnectionCheckTimeout);

// Whether the address names this machine (127.x.x.x, localhost).
bool IsLoopbackUrl(std::string_view url);

}  // namespace vazoz

// Cancellation of in-flight work: a stop request ends a transfer within a fraction of a second.
#pragma once

#include <stop_token>

namespace vazoz {

using StopToken = std::stop_token;
using StopSource = std::stop_source;

}  // namespace vazoz

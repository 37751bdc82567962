// Small helpers shared by the network tests.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "tests/net/loopback_server.h"

namespace vazoz::test {

// The request's header lines as "Name: value", in no particular order.
std::multiset<std::string> HeaderLineSet(const RecordedRequest& request);

// `pattern` with every "{port}" replaced by `port`.
std::string WithPort(std::string pattern, int port);

// `bytes` with every byte outside printable ASCII written as \xNN, for test names.
std::string Printable(std::string_view bytes);

}  // namespace vazoz::test

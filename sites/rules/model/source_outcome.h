// The one result type of the source model, the URLs and the request descriptions is the
// program's own: a value, or the typed reason why there is none, which becomes text only where
// it is shown.
#pragma once

#include "text/expected.h"

namespace vazoz::rules {

template <typename T, typename E>
using Outcome = Expected<T, E>;

// The value of a call that gives nothing but success.
struct Done {};

}  // namespace vazoz::rules

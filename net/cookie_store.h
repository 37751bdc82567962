// The process-wide cookie store used by requests that carry no cookie jar of their own.
#pragma once

#include <curl/curl.h>

namespace vazoz {

// Cookies a response sets are kept here and sent on later requests of any thread; null when
// the store could not be set up (requests then go without stored cookies).
CURLSH* ProcessCookieShare();

}  // namespace vazoz

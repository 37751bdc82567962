// Pages fetched by several workers at once and handed on strictly in list order.
#pragma once

#include <functional>
#include <vector>

#include "download/page_retry.h"
#include "net/page_fetcher.h"
#include "net/stop.h"

namespace vazoz {

// Fetches page `index` on `fetcher`, on a worker thread (the calling one when there is one
// fetcher).
using FetchPage = std::function<PageAttempts(PageFetcher& fetcher, int index, StopToken stop)>;
// Takes page `index` on the calling thread; false ends the run (nothing after it is handed on).
using TakePage = std::function<bool(int index, PageAttempts& page)>;

// Fetches pages 0..count-1 with one worker per fetcher, and hands each to `take` as soon as it
// and all before it have arrived. A worker starts page i only while i < (pages taken) +
// (number of fetchers), so no more pages than fetchers are ever held. Returns when every page
// was taken, `take` said no or a stop came; requests still in flight are then abandoned, and
// every worker has ended when it returns. With one fetcher the pages go one after the other.
void FetchInOrder(int count, std::vector<PageFetcher>& fetchers, const FetchPage& fetch,
                  const TakePage& take, const StopToken& stop);

}  // namespace vazoz

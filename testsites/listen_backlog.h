// The HTTP library is a compiled library that listens with a backlog of 5, whatever its header's
// macro says: a burst of new connections beyond that (a search pool of 64 sources) would see
// some dropped and tried again a second later, which is no site's behaviour.
#pragma once

namespace vazoz::testsites {

// Listens again, with the system's largest backlog, on this process's listening socket bound
// to 127.0.0.1:`port` (Linux takes a second listen() as a new backlog). False when there is none.
bool WidenListenBacklog(int port);

}  // namespace vazoz::testsites

// Resetting one accepted connection of the server from inside its request handler.
#pragma once

namespace vazoz::testsites {

// Finds this process's socket that the server accepted on `serverPort` from `peerPort` and
// closes it with a zero linger time, which sends a TCP reset. The descriptor number stays
// valid (it is re-pointed at a fresh unconnected socket), so the server's own later writes
// and close on it fail harmlessly instead of touching another file. False when not found.
bool ResetConnection(int serverPort, int peerPort);

}  // namespace vazoz::testsites

#include "testsites/listen_backlog.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace vazoz::testsites {
namespace {

bool IsListeningOn(int fd, int port) {
    int listening = 0;
    socklen_t size = sizeof(listening);
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening == 0) {
        return false;
    }
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    return getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.sin_family == AF_INET && ntohs(address.sin_port) == port;
}

}  // namespace

bool WidenListenBacklog(int port) {
    struct CloseDir {
        void operator()(DIR* dir) const { closedir(dir); }
    };
    const std::unique_ptr<DIR, CloseDir> fds(opendir("/proc/self/fd"));
    if (!fds) {
        return false;
    }
    while (const dirent* entry = readdir(fds.get())) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && IsListeningOn(static_cast<int>(fd), port)) {
            return listen(static_cast<int>(fd), SOMAXCONN) == 0;
        }
    }
    return false;
}

}  // namespace vazoz::testsites

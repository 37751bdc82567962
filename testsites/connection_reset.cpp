#include "testsites/connection_reset.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vazoz::testsites {
namespace {

int PortOf(const sockaddr_in& address) {
    return ntohs(address.sin_port);
}

bool IsConnection(int fd, int serverPort, int peerPort) {
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
        return false;
    }
    return local.sin_family == AF_INET && PortOf(local) == serverPort && PortOf(peer) == peerPort;
}

}  // namespace

bool ResetConnection(int serverPort, int peerPort) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        const int fd = std::stoi(name);
        if (!IsConnection(fd, serverPort, peerPort)) {
            continue;
        }
        const linger abortive{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        const int placeholder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (placeholder < 0) {
            return false;
        }
        // dup2 closes the connection (the reset) and re-points the number in one step.
        dup2(placeholder, fd);
        close(placeholder);
        return true;
    }
    return false;
}

}  // namespace vazoz::testsites

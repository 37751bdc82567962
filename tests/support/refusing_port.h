// A port on 127.0.0.1 that is taken but not listening: connecting to it is refused at once, as
// connecting to a server that has stopped is, and no other program can start listening there.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace vazoz::test {

class RefusingPort {
  public:
    RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no port to refuse on");
        }
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() { ::close(socket_); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int Port() const { return port_; }
    // "127.0.0.1:PORT" followed by `path`.
    std::string Address(const std::string& path) const {
        return "127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    int socket_ = -1;
    int port_ = -1;
};

}  // namespace vazoz::test

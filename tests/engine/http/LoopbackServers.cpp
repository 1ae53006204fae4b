// Raw one-shot socket server and closed-port helper for the HTTP tests.
#include "LoopbackServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace engine::testing {

namespace {
// Gives the HTTP tests a peer at socket level that records one request byte for byte and sends
// back a fixed reply. The constructor binds and listens before it starts the thread, so a client
// may connect as soon as it returns. The thread alone writes the recorded text, and readers must
// join it first. The closed-port helper uses the same binding step but never listens.
int BindLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which is then read back.
  addr.sin_port = 0;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}
}  // namespace

RawOneShotServer::RawOneShotServer(std::string reply) : reply_(std::move(reply)) {
  listenFd_ = BindLoopback(port_);
  ::listen(listenFd_, 1);
  thread_ = std::thread([this] { Serve(); });
}

RawOneShotServer::~RawOneShotServer() {
  ::shutdown(listenFd_, SHUT_RDWR);
  // The shutdown wakes a thread still waiting for a client on Linux. Closing comes after the join,
  // so the thread never uses a closed descriptor.
  if (thread_.joinable()) thread_.join();
  ::close(listenFd_);
}

std::string RawOneShotServer::Received() {
  // A second call finds the thread already joined and just returns the text.
  if (thread_.joinable()) thread_.join();
  return received_;
}

void RawOneShotServer::Serve() {
  pollfd p{listenFd_, POLLIN, 0};
  if (::poll(&p, 1, 5000) <= 0) return;
  int fd = ::accept(listenFd_, nullptr, nullptr);
  if (fd < 0) return;
  std::string data;
  char buf[4096];
  // This largest value means the length is not yet known, so reading goes on until the headers
  // end.
  std::size_t want = std::string::npos;
  while (data.size() < want) {
    pollfd q{fd, POLLIN, 0};
    if (::poll(&q, 1, 5000) <= 0) break;
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
    if (want == std::string::npos) {
      auto end = data.find("\r\n\r\n");
      if (end == std::string::npos) continue;
      std::size_t length = 0;
      auto cl = data.find("Content-Length: ");
      // 16 is the length of "Content-Length: "; without that header the body counts as empty.
      if (cl != std::string::npos && cl < end) length = std::strtoul(data.c_str() + cl + 16, nullptr, 10);
      // With the blank line at offset 100 and a 1-byte body, reading stops at 105 bytes.
      want = end + 4 + length;
    }
  }
  received_ = data;
  std::size_t sent = 0;
  while (sent < reply_.size()) {
    // A send may take just part of the data, hence the loop. The flag turns a closed connection
    // into an error instead of a signal that ends the process.
    ssize_t n = ::send(fd, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

int ClosedLoopbackPort() {
  int port = 0;
  int fd = BindLoopback(port);
  ::close(fd);
  return port;
}

}  // namespace engine::testing

// Servers on 127.0.0.1 for the HTTP tests: a cpp-httplib server on a free port, and a raw
// one-shot socket server that captures the request bytes and replies with canned bytes.
#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

// A one-way latch between threads: Wait blocks until Open (or the time-out, a guard against a
// hung test, never a pace).
class Gate {
 public:
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  bool Wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return open_; });
  }
  bool isOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
};

class LoopbackServer {
 public:
  httplib::Server server;

  // Call after registering the handlers.
  void Start() {
    // One request per connection: the client's idle kept-alive connection would otherwise
    // hold the server's worker (and its shutdown) for the keep-alive time-out.
    server.set_keep_alive_max_count(1);
    port = server.bind_to_any_port("127.0.0.1");
    // The socket already listens: connections queue until the thread accepts them.
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the join would hang.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    release.Open();
    server.stop();
    if (thread.joinable()) thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  int port = 0;
  Gate release;  // lets held handlers answer (opened at teardown at the latest)
  std::thread thread;
};

// Accepts one connection, reads one request (headers and Content-Length body), answers with
// `reply` and closes.
class RawOneShotServer {
 public:
  explicit RawOneShotServer(std::string reply);
  ~RawOneShotServer();
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // The request bytes as received; valid once the request has completed on the client side.
  std::string Received();

 private:
  void Serve();

  std::string reply_;
  int listenFd_ = -1;
  int port_ = 0;
  std::string received_;
  std::thread thread_;
};

// A loopback port that nothing listens on.
int ClosedLoopbackPort();

}  // namespace engine::testing

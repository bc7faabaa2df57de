// A small HTTP test server on 127.0.0.1 with an ephemeral port. Each accepted
// connection runs a scripted session on its own thread; every request a
// session reads is recorded byte for byte. Stopping the server interrupts
// every session that is waiting.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qinglan::testing {

class LoopbackServer;

class LoopbackConnection {
 public:
  LoopbackConnection(int fd, LoopbackServer& server) : fd_(fd), server_(server) {}

  // One request: the header block through its blank line, then as many body
  // bytes as Content-Length says. Empty when the peer closed or the server
  // is stopping first.
  std::string read_request();
  // False when the peer is gone.
  bool send(std::string_view bytes);
  // Waits until the peer closes or the server stops; false when `limit`
  // passed first.
  bool wait_for_close(std::chrono::milliseconds limit);
  // Sleeps up to `pause`, returning early (false) when the server stops.
  bool pause(std::chrono::milliseconds pause);
  int fd() const { return fd_; }

 private:
  // Waits for the socket to be readable; false on stop or time-out.
  bool wait_readable(std::chrono::milliseconds limit);

  int fd_;
  LoopbackServer& server_;
  std::string pending_;
};

class LoopbackServer {
 public:
  using Session = std::function<void(LoopbackConnection&)>;

  explicit LoopbackServer(Session session);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path = "/") const;
  std::vector<std::string> requests() const;
  int connections() const { return connections_; }

 private:
  friend class LoopbackConnection;

  void accept_loop();
  void record(std::string request);

  Session session_;
  int listen_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::thread> sessions_;
  std::thread acceptor_;
};

// "http://127.0.0.1:<port>/" for a port that nothing listens on.
std::string unused_port_address();

// A canned response with Content-Length and Connection: close.
std::string http_response(std::string_view body, std::string_view status = "200 OK",
                          std::string_view extra_headers = "");

}  // namespace qinglan::testing

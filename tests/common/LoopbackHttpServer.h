/*
 * Gives a test a real local HTTP endpoint, with no framework behind it. The constructor opens the
 * listening socket and starts a thread that takes one connection, fills the public request fields
 * and sends the canned bytes. Those fields are shared without a lock, so the test reads them only
 * after Join. HttpAnswer builds a response to hand to the constructor.
 */
#pragma once
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kwtest {

// An HTTP server on 127.0.0.1 for one request: it records what arrived, answers with a canned
// response and stops by itself after that request or after a few seconds without one.
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::string response, std::chrono::milliseconds idle = std::chrono::seconds(10))
      : response_(std::move(response)), idle_(idle) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname reads back below. If any step
    // fails, no thread starts and Port() stays 0.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(fd_, 1) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    // The thread uses the socket and the members, so it must end before they go; with no client
    // this waits out the idle time.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }

  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // What the request held; valid once Join returned.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  std::string requestLine;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string headerBlock;
  std::string body;

 private:
  // The idle time applies to each wait, not to the whole request: every piece that arrives starts
  // it anew.
  bool WaitReadable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(idle_.count())) == 1;
  }
  void Serve() {
    if (!WaitReadable(fd_)) return;
    const int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string data;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    size_t need = 0;
    while (true) {
      if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + need) break;
      if (data.size() > (1u << 22) || !WaitReadable(c)) break;
      const ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      data.append(buf, static_cast<size_t>(n));
      if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
        // Keeps the last header's line end, so each line in the loop below ends in CRLF and find
        // succeeds. "GET / HTTP/1.1" without headers gives 16 bytes, pos becomes 16 and the loop
        // is skipped.
        headerBlock = data.substr(0, headerEnd + 2);
        size_t pos = headerBlock.find("\r\n");
        requestLine = headerBlock.substr(0, pos);
        pos += 2;
        while (pos < headerBlock.size()) {
          const size_t e = headerBlock.find("\r\n", pos);
          const std::string line = headerBlock.substr(pos, e - pos);
          const size_t colon = line.find(':');
          if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            for (char& ch : name) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ') ++v;
            // A repeated header keeps its last value.
            headers[name] = line.substr(v);
          }
          pos = e + 2;
        }
        need = headers.count("content-length") ? std::strtoul(headers["content-length"].c_str(), nullptr, 10) : 0;
      }
    }
    if (headerEnd != std::string::npos) body = data.substr(headerEnd + 4, need);
    // Without MSG_NOSIGNAL, a client that has already hung up would end the test program with
    // SIGPIPE.
    send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
    shutdown(c, SHUT_WR);
    close(c);
  }

  std::string response_;
  std::chrono::milliseconds idle_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

inline std::string HttpAnswer(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace kwtest

/*
 * Serves HTTP/1.1 over plain sockets: one thread accepts connections and each connection gets its
 * own thread, which reads a request, calls the handler and writes the reply until either side ends
 * it. The handler therefore runs on several threads at once, with the server's mutex not held.
 * That mutex guards the connection lists and the hold counters, and one condition variable wakes
 * paused and held replies. Start must come before Stop, and Start may be called again after Stop.
 */
#include "tests/fakes/FakeHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>  // std::chrono; <chrono> holds a literal GBK cannot encode
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fakes {

namespace {

std::string LowerHeader(std::string s) {
  // tolower is undefined for negative values, hence the cast for bytes above 127.
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a write to a closed
// connection into an error return instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = send(fd, data, n, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    data += w;
    n -= size_t(w);
  }
  return true;
}

const char* StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

std::string HttpRequest::Header(const std::string& lowerName) const {
  auto it = headers.find(lowerName);
  return it == headers.end() ? std::string() : it->second;
}

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {}

HttpServer::~HttpServer() { Stop(); }

// Returns the bound port, or 0 on failure.
int HttpServer::Start(int port, const char* address) {
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return 0;
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  if (inet_pton(AF_INET, address, &addr.sin_addr) != 1 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listenFd_, 512) != 0) {
    close(listenFd_);
    listenFd_ = -1;
    return 0;
  }
  // With port 0 the system picks a free port at bind, so the real number has to be read back from
  // the socket.
  socklen_t len = sizeof addr;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Cleared before the accept thread starts, which would otherwise leave its loop at once after an
  // earlier Stop.
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return port_;
}

// Does nothing when no accept thread is running, so the destructor may follow an explicit Stop.
// The accept thread is joined first: after that no connection can be added behind the shutdown
// loop.
void HttpServer::Stop() {
  if (!acceptThread_.joinable()) return;
  stopping_ = true;
  stopCv_.notify_all();
  acceptThread_.join();
  std::vector<Connection> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : openFds_) shutdown(fd, SHUT_RDWR);
    // The threads are moved out and joined without the mutex, because each one needs it for its
    // own cleanup at the end of Serve.
    threads.swap(connections_);
  }
  for (Connection& c : threads) c.thread.join();
  close(listenFd_);
  listenFd_ = -1;
}

// Returns true once the whole time has passed and false as soon as the server stops. A ReleaseHeld
// meanwhile wakes the wait but does not shorten it.
bool HttpServer::Pause(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

bool HttpServer::Hold() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Remembering the count makes a release free only the replies already waiting: with releases_ at
  // 2 the wait ends at 3, and a reply held after that waits for 4.
  const unsigned seen = releases_;
  ++held_;
  stopCv_.wait(lock, [&] { return stopping_.load() || releases_ != seen; });
  --held_;
  return !stopping_;
}

void HttpServer::ReleaseHeld() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++releases_;
  }
  stopCv_.notify_all();
}

void HttpServer::AcceptLoop() {
  while (!stopping_) {
    if (active_.load() >= kMaxConnections) {
      // Full: the next connection waits in the listen queue until one of these ends (idle
      // keep-alive connections end at once while the server is full).
      Pause(10);
      continue;
    }
    pollfd p{listenFd_, POLLIN, 0};
    // The 100 ms limit lets the loop notice a stop even when nobody connects.
    if (poll(&p, 1, 100) <= 0) continue;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int one = 1;
    // Sends small writes at once, so dripped bytes are not gathered into larger packets.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::lock_guard<std::mutex> lock(mutex_);
    ReapLocked();
    openFds_.push_back(fd);
    ++active_;
    auto done = std::make_shared<std::atomic<bool>>(false);
    connections_.push_back(Connection{std::thread([this, fd, done] { Serve(fd, done); }), done});
  }
}

// Waits in steps of 100 ms so that a stop is noticed. An idle connection also gives up when the
// server is full, which frees its place for a waiting one.
bool HttpServer::WaitReadable(int fd, bool idle) {
  while (!stopping_ && !(idle && active_.load() >= kMaxConnections)) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, 100);
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
  return false;
}

// Reads one request from the connection; false when the peer closed or the request is
// malformed or its body too large. Bytes of a following pipelined request stay in the buffer.
bool HttpServer::ReadRequest(int fd, std::string& buf, HttpRequest& req, bool keptAlive, bool* tooLarge) {
  *tooLarge = false;
  auto fill = [&]() -> bool {
    // Idle means between requests: an earlier one was answered and no byte of the next has come. A
    // new connection or a half-read request is not dropped for lack of room.
    if (!WaitReadable(fd, keptAlive && buf.empty())) return false;
    char chunk[16384];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buf.append(chunk, size_t(n));
    return true;
  };
  size_t headEnd;
  while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos) {
    if (buf.size() > (1u << 20) || !fill()) return false;
  }
  std::string head = buf.substr(0, headEnd);
  buf.erase(0, headEnd + 4);
  size_t lineEnd = head.find("\r\n");
  std::string requestLine = head.substr(0, lineEnd);
  // The target lies between the first and the last space: "GET /a?b=1 HTTP/1.1" gives target
  // "/a?b=1", path "/a" and query "b=1". A line with fewer than two spaces is refused.
  size_t s1 = requestLine.find(' '), s2 = requestLine.rfind(' ');
  if (s1 == std::string::npos || s2 == s1) return false;
  req = HttpRequest();
  req.method = requestLine.substr(0, s1);
  req.target = requestLine.substr(s1 + 1, s2 - s1 - 1);
  size_t q = req.target.find('?');
  req.path = req.target.substr(0, q);
  if (q != std::string::npos) req.query = req.target.substr(q + 1);
  size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
  while (pos < head.size()) {
    size_t e = head.find("\r\n", pos);
    if (e == std::string::npos) e = head.size();
    std::string line = head.substr(pos, e - pos);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      size_t v = line.find_first_not_of(" \t", colon + 1);
      // When a header name is repeated, the last value wins.
      req.headers[LowerHeader(line.substr(0, colon))] = v == std::string::npos ? "" : line.substr(v);
    }
    pos = e + 2;
  }
  if (LowerHeader(req.Header("transfer-encoding")).find("chunked") != std::string::npos) {
    while (true) {
      size_t e;
      while ((e = buf.find("\r\n")) == std::string::npos)
        if (!fill()) return false;
      // The size is hexadecimal and parsing stops at the first other character, so "1a" followed
      // by CRLF means 26 bytes.
      size_t size = strtoul(buf.c_str(), nullptr, 16);
      // Comparing with the room left, rather than adding the sizes, keeps a huge chunk size from
      // wrapping around.
      if (size > kMaxBodyBytes - req.body.size()) {
        *tooLarge = true;
        return false;
      }
      buf.erase(0, e + 2);
      while (buf.size() < size + 2)
        if (!fill()) return false;
      req.body.append(buf, 0, size);
      buf.erase(0, size + 2);
      if (size == 0) return true;
    }
  }
  // Without a Content-Length header the text is empty and the length 0, so the body is empty.
  size_t length = strtoul(req.Header("content-length").c_str(), nullptr, 10);
  if (length > kMaxBodyBytes) {
    *tooLarge = true;
    return false;
  }
  while (buf.size() < length)
    if (!fill()) return false;
  req.body = buf.substr(0, length);
  buf.erase(0, length);
  return true;
}

// Joins the threads of connections that have ended, so a long-running fake keeps no
// finished threads around.
void HttpServer::ReapLocked() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (it->done->load()) {
      // Serve sets done while holding the mutex the caller now holds, so a finished thread no
      // longer needs it and this join cannot deadlock.
      it->thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

// Only a failed send counts as cut; reaching the time limit or a server stop ends the drip
// uncounted.
void HttpServer::Drip(int fd, const std::string& body, int dripMs, int limitMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (char c : body) {
    if (!SendAll(fd, &c, 1)) {
      ++dripsCut_;
      return;
    }
    if (std::chrono::steady_clock::now() >= until || !Pause(dripMs)) return;
  }
}

void HttpServer::Serve(int fd, std::shared_ptr<std::atomic<bool>> done) {
  std::string buffer;
  HttpRequest request;
  bool tooLarge = false;
  for (int served = 0; !stopping_ && ReadRequest(fd, buffer, request, served > 0, &tooLarge); ++served) {
    // The handler runs before any delay, hold or drop, so its effects stand even when the client
    // gets no reply.
    HttpReply reply = handler_(request);
    if (reply.delayMs > 0 && !Pause(reply.delayMs)) break;
    if (reply.held && !Hold()) break;
    if (reply.fault == HttpReply::Fault::Drop) break;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + StatusText(reply.status) +
                       "\r\nContent-Type: " + reply.contentType +
                       "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (auto& h : reply.headers) head += h.first + ": " + h.second + "\r\n";
    if (reply.fault == HttpReply::Fault::Drip) {
      head += "Connection: close\r\n\r\n";
      if (SendAll(fd, head.data(), head.size())) Drip(fd, reply.body, reply.dripMs, reply.dripLimitMs);
      break;
    }
    bool truncate = reply.fault == HttpReply::Fault::Truncate;
    head += truncate ? "Connection: close\r\n\r\n" : "\r\n";
    // A cutAt of 0 means half the body: 101 bytes are cut to 50. A larger cutAt than the body
    // sends all of it.
    size_t cut = reply.cutAt ? std::min(reply.cutAt, reply.body.size()) : reply.body.size() / 2;
    size_t bodyBytes = truncate ? cut : reply.body.size();
    if (!SendAll(fd, head.data(), head.size()) || !SendAll(fd, reply.body.data(), bodyBytes) ||
        truncate)
      break;
    if (LowerHeader(request.Header("connection")) == "close") break;
  }
  if (tooLarge) {
    static const char kTooLarge[] =
        "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    SendAll(fd, kTooLarge, sizeof kTooLarge - 1);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Removing and closing under one lock keeps Stop from shutting down a descriptor number the
  // system has already given to something else.
  openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
  close(fd);
  --active_;
  *done = true;
}

}  // namespace fakes

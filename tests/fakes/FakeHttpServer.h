// A small HTTP/1.1 server on 127.0.0.1 for the fakes of outside services: one thread per
// connection, keep-alive, bodies by Content-Length or chunked. It serves at most
// kMaxConnections connections at once (further ones wait to be accepted) and takes bodies of
// at most kMaxBodyBytes (a larger one is answered 413 and the connection closed), so a
// client, however broken, cannot make it grow without bound. The handler decides the
// reply and may ask for a broken one (dropped, truncated, delayed).
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakes {

struct HttpRequest {
  std::string method;                         // "GET", "POST"
  std::string target;                         // as on the request line
  std::string path;                           // target without its query
  std::string query;                          // text after '?', may be empty
  std::map<std::string, std::string> headers; // names in lower case
  std::string body;

  std::string Header(const std::string& lowerName) const;
};

struct HttpReply {
  // Drip: the head announces the whole body, which then goes out one byte every dripMs
  // until it is sent, the server stops or dripLimitMs have passed (the connection closes).
  enum class Fault { None, Drop, Truncate, Drip };
  int status = 200;
  std::string contentType = "text/xml;charset=UTF-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  Fault fault = Fault::None;
  int delayMs = 0;   // wait this long before answering (ends early when the server stops)
  bool held = false; // wait for ReleaseHeld() before answering (ends early when the server stops)
  int dripMs = 200;
  int dripLimitMs = 60000;
  size_t cutAt = 0;  // Truncate: the body bytes sent before the cut (0: half of them)
};

class HttpServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;
  // The marketplace takes pictures of up to 20 MiB in one multipart body.
  static constexpr size_t kMaxBodyBytes = 24u << 20;
  static constexpr size_t kMaxConnections = 64;

  explicit HttpServer(Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on 127.0.0.1, or on another IPv4 address of this machine (in the tests' network
  // namespace the open-web and office addresses stand on loopback); port 0 takes a free one.
  // Returns the port, or 0 on failure.
  int Start(int port = 0, const char* address = "127.0.0.1");
  void Stop();
  int Port() const { return port_; }
  // Sleeps up to ms; returns early (false) when the server is stopping.
  bool Pause(int ms);
  // Replies that ask to be held wait until this is called: a test keeps a request in flight
  // for exactly as long as it needs, however slow the machine. HeldCount() tells how many
  // replies wait now.
  void ReleaseHeld();
  int HeldCount() const { return held_.load(); }
  // Dripped replies the client closed before they were whole: a test that shows that the
  // client gave up on a slow reply (a limit, a cancel) counts these instead of the time.
  int DripsCutByClient() const { return dripsCut_.load(); }

 private:
  void AcceptLoop();
  void Serve(int fd, std::shared_ptr<std::atomic<bool>> done);
  // false when the peer closed or the request is malformed or too large (*tooLarge).
  // keptAlive: a request after the first on the connection.
  bool ReadRequest(int fd, std::string& buffer, HttpRequest& request, bool keptAlive, bool* tooLarge);
  void Drip(int fd, const std::string& body, int dripMs, int limitMs);
  // idle: between two requests of a keep-alive connection, which gives way when the server
  // is full.
  bool WaitReadable(int fd, bool idle);

  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> active_{0};  // connections being served
  std::thread acceptThread_;
  std::mutex mutex_;
  std::condition_variable stopCv_;
  unsigned releases_ = 0;  // ReleaseHeld() calls, under mutex_
  std::atomic<int> held_{0};
  std::atomic<int> dripsCut_{0};
  // Waits for the next ReleaseHeld(); false when the server stops first.
  bool Hold();
  struct Connection {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  void ReapLocked();
  std::vector<Connection> connections_;
  std::vector<int> openFds_;
};

}  // namespace fakes

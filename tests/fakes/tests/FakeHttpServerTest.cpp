// The fakes' HTTP server under clients that ask too much: huge bodies and many connections.
#include "tests/fakes/FakeHttpServer.h"
#include "tests/support/TestWaits.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

namespace fake_http_server_test {

namespace {

using fakes::HttpServer;

class FakeHttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(0, server.Start()); }
  void TearDown() override {
    for (int fd : sockets) close(fd);
    server.Stop();
  }

  int Connect() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(server.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(0, connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    sockets.push_back(fd);
    return fd;
  }
  void Send(int fd, const std::string& text) { send(fd, text.data(), text.size(), MSG_NOSIGNAL); }
  // What arrives within waitMs (up to the end of the first reply's head and body).
  std::string Receive(int fd, uint32_t waitMs = kEventWaitMs) {
    std::string all;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, int(waitMs)) > 0) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      all.append(buffer, size_t(n));
      size_t headEnd = all.find("\r\n\r\n");
      if (headEnd != std::string::npos && all.size() >= headEnd + 4 + 2) break;  // "ok"
      if (all.find(" 413 ") != std::string::npos && headEnd != std::string::npos) break;
    }
    return all;
  }
  std::string Get() { return "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; }

  std::atomic<int> handled{0};
  HttpServer server{[this](const fakes::HttpRequest&) {
    ++handled;
    fakes::HttpReply reply;
    reply.body = "ok";
    return reply;
  }};
  std::vector<int> sockets;
};

// Announced bodies beyond the cap are refused before anything is read into memory.
TEST_F(FakeHttpServerTest, ABodyBeyondTheCapIsAnswered413AndNeverRead) {
  const std::string heads[] = {
      "POST /x HTTP/1.1\r\nContent-Length: 107374182400\r\n\r\n",
      "POST /x HTTP/1.1\r\nContent-Length: " + std::to_string(HttpServer::kMaxBodyBytes + 1) + "\r\n\r\n",
      "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1900000000\r\n",
  };
  for (const std::string& head : heads) {
    int fd = Connect();
    Send(fd, head + std::string(1000, 'x'));
    EXPECT_EQ(0u, Receive(fd).find("HTTP/1.1 413 ")) << head;
  }
  EXPECT_EQ(0, handled.load());
  int fd = Connect();
  Send(fd, "POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc");
  EXPECT_EQ(0u, Receive(fd).find("HTTP/1.1 200 ")) << "a body within the cap is served";
}

// Connections beyond the cap wait in the listen queue; idle keep-alive connections give way
// to them, connections in the middle of a request do not.
TEST_F(FakeHttpServerTest, ConnectionsServedAtOnceAreCapped) {
  std::vector<int> idle;
  for (size_t i = 0; i < HttpServer::kMaxConnections; ++i) {
    int fd = Connect();
    Send(fd, Get());
    ASSERT_EQ(0u, Receive(fd).find("HTTP/1.1 200 ")) << i;
    idle.push_back(fd);
  }
  int late = Connect();
  Send(late, Get());
  EXPECT_EQ(0u, Receive(late).find("HTTP/1.1 200 ")) << "idle connections did not give way";
  for (int fd : idle) {
    close(fd);
    std::erase(sockets, fd);
  }

  std::vector<int> busy;
  for (size_t i = 0; i < HttpServer::kMaxConnections; ++i) {
    busy.push_back(Connect());
    Send(busy.back(), "GET /x HTTP/1.1\r\n");  // a head that has not ended
  }
  int waiting = Connect();
  Send(waiting, Get());
  EXPECT_EQ("", Receive(waiting, QuietMs(1000))) << "a connection beyond the cap was served";
  Send(busy[0], "\r\n");
  ASSERT_EQ(0u, Receive(busy[0]).find("HTTP/1.1 200 "));
  close(busy[0]);
  std::erase(sockets, busy[0]);
  EXPECT_EQ(0u, Receive(waiting).find("HTTP/1.1 200 ")) << "the waiting connection was never served";
}

}  // namespace

}  // namespace fake_http_server_test

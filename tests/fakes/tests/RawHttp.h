// A one-shot HTTP/1.1 exchange over a plain socket, for looking at what the fakes answer
// as it comes: status, headers (redirects are not followed) and body.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <string>

#include "tests/fakes/FakeAuthMethods.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/support/TestWaits.h"

namespace rawhttp {

struct Reply {
  int status = 0;
  std::string head, body;
  std::string Header(const std::string& name) const {
    std::string lower;
    for (char c : head) lower += char(tolower(static_cast<unsigned char>(c)));
    size_t at = lower.find("\r\n" + name + ":");
    if (at == std::string::npos) return std::string();
    size_t from = at + name.size() + 3;
    while (from < head.size() && head[from] == ' ') ++from;
    return head.substr(from, head.find("\r\n", from) - from);
  }
};

// The whole reply, or status 0 when the server cannot be reached (each wait for more of it is
// a wait for an event). A POST body is a form unless its content type is given.
inline Reply Exchange(int port, const std::string& method, const std::string& target,
                      const std::string& body = std::string(), const std::string& contentType = std::string()) {
  Reply reply;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return reply;
  }
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (method == "POST")
    request += "Content-Type: " + (contentType.empty() ? "application/x-www-form-urlencoded" : contentType) +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n" + body;
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string all;
  char buffer[8192];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, int(kEventWaitMs)) > 0) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    all.append(buffer, size_t(n));
  }
  close(fd);
  size_t split = all.find("\r\n\r\n");
  if (all.compare(0, 5, "HTTP/") != 0 || split == std::string::npos) return reply;
  reply.status = atoi(all.c_str() + all.find(' ') + 1);
  reply.head = all.substr(0, split + 2);
  reply.body = all.substr(split + 4);
  return reply;
}

// A signed gateway call with the platform's signature rule, at the gateway's own time.
inline Reply Call(int port, const std::string& timestamp, std::map<std::string, std::string> params,
                  const std::string& secret) {
  params.emplace("timestamp", timestamp);
  params.emplace("v", "2.0");
  params.emplace("format", "xml");
  params.emplace("sign_method", "md5");
  params["sign"] = fakes::TopSignature(params, secret);
  std::string body;
  for (auto& p : params)
    body += (body.empty() ? "" : "&") + p.first + "=" + fakes::UrlEncodeUtf8(p.second);
  return Exchange(port, "POST", "/router/rest", body);
}

}  // namespace rawhttp

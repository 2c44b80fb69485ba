// TLS in front of a fake's plain HTTP server: a listener on 127.0.0.1 that takes TLS
// connections with a certificate for 127.0.0.1 and relays each one, decrypted, to the plain
// server's port, so every reply and every fault of the plain server (dropped, truncated,
// delayed, dripped) reaches the client unchanged over https.
//
// The certificate is signed by a test certificate authority made fresh in each process (no
// key is kept anywhere); its certificate is written to a PEM file that clients name as their
// trusted authorities.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fakes {

class TlsFront {
 public:
  explicit TlsFront(int backendPort);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  // Listens on 127.0.0.1 (port 0: a free one). The port, or 0 on failure.
  int Start(int port = 0);
  // Closes the listener and every relayed connection.
  void Stop();
  int Port() const { return port_; }

  // The PEM file of this process's test certificate authority (made on first use).
  static std::string CaFile();

 private:
  struct Connection {
    std::thread thread;
    int clientFd = -1;
    int backendFd = -1;
    std::atomic<bool> done{false};
  };
  void AcceptLoop();
  void Relay(Connection* c);

  int backendPort_;
  int listenFd_ = -1;
  int port_ = 0;
  void* ctx_ = nullptr;  // SSL_CTX*
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace fakes

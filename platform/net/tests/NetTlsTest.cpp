// Certificates are checked for https: a server with a certificate nobody vouches for is
// refused before any byte of the request is sent.
#include "platform/net/NetSession.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace net_tls_test {

namespace {

// A one-connection TLS listener on 127.0.0.1 with a fresh self-signed certificate.
class SelfSignedServer {
 public:
  // The order matters: the socket is already listening and port_ is known before the thread
  // starts, so a client may connect as soon as the constructor returns, even if accept() has not
  // run yet.
  SelfSignedServer() {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    // Valid from now for 3600 seconds, so the dates give a client no reason to refuse it.
    X509_gmtime_adj(X509_getm_notBefore(cert_), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject makes the certificate self-signed. Signing comes last because the
    // signature covers the fields set above.
    X509_set_issuer_name(cert_, name);
    X509_sign(cert_, key_, EVP_sha256());
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, cert_);
    SSL_CTX_use_PrivateKey(ctx_, key_);
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the system picks a free one; getsockname() reads it back.
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd_, 4);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, c);
      // A client that breaks off the handshake makes SSL_accept() fail, and the flag stays false.
      // Only decrypted request bytes set it.
      if (SSL_accept(ssl) == 1) {
        char buf[4096];
        if (SSL_read(ssl, buf, sizeof buf) > 0) requestSeen_ = true;
      }
      SSL_free(ssl);
      close(c);
    });
  }
  ~SelfSignedServer() {
    // Wakes the thread if it still waits in accept(). The join must precede the frees, since the
    // thread uses ctx_.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
    SSL_CTX_free(ctx_);
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  int Port() const { return port_; }
  bool RequestSeen() const { return requestSeen_; }

 private:
  EVP_PKEY* key_;
  X509* cert_;
  SSL_CTX* ctx_;
  int fd_;
  int port_;
  std::thread thread_;
  // Written by the server thread and read by the test's thread.
  std::atomic<bool> requestSeen_{false};
};

TEST(NetTlsTest, UntrustedCertificateIsRefused) {
  SelfSignedServer server;
  CNetSession session;
  ASSERT_TRUE(session.Open(NetTimeouts{kEventWaitMs, kEventWaitMs, kEventWaitMs}, "t"));
  std::string body = "session=secret";
  NetRequest r;
  r.post = true;
  r.url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/top/rest2";
  r.body = body.data();
  r.bodyLength = body.size();
  uint32_t error = 0;
  CNetTransfer* t = session.Start(r, nullptr, &error);
  ASSERT_NE(nullptr, t);
  // The wait itself succeeds although the transfer fails; the refusal shows in Code().
  ASSERT_EQ(0, t->WaitFinished(kEventWaitMs));
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_SECURITY_FAILURE), t->Code());
  EXPECT_EQ(0u, t->ReplyLength());
  session.Release(t);
  session.Close();
  EXPECT_FALSE(server.RequestSeen());
}

}  // namespace

}  // namespace net_tls_test

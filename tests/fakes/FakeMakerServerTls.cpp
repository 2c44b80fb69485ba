/*
 * Puts TLS in front of a plain loopback port by decrypting each client connection and passing the
 * bytes on in both directions. Start loads a certificate made once per process, opens the listener
 * and starts the accept thread, which gives every connection its own relay thread. The mutex
 * guards the connection list and the descriptors in it, which Stop and the relays both use. Stop
 * wakes the blocked threads by shutting their sockets down and joins them, and only after that may
 * the TLS context be freed.
 */
#include "tests/fakes/FakeMakerServerTls.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace fakes {

namespace {

// The process's test authority and the server certificate it signed; never freed (the
// process's fakes use them to the end).
struct TestPki {
  EVP_PKEY* caKey = nullptr;
  X509* caCert = nullptr;
  EVP_PKEY* serverKey = nullptr;
  X509* serverCert = nullptr;
  // Set only once ca.pem could be opened, so an empty value tells Start that clients would have no
  // authority to name.
  std::string caFile;
  std::string folder;
};

// The context carries both certificates because some values are computed from them: "hash" from
// the subject's public key, "keyid" from the issuer's key identifier. The key must therefore be
// set on the certificate before this is called.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// Builds and signs a certificate that the caller owns, or returns null. A null issuer makes it
// self-signed with its own key, as the authority is; otherwise issuerKey signs it.
X509* MakeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer,
                      EVP_PKEY* issuerKey) {
  X509* cert = X509_new();
  // The field counts from zero, so 2 means X.509 version 3, the version that has extensions.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  // Starting an hour in the past keeps the certificate valid for a clock that runs slightly
  // behind.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 7L * 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(signer));
  bool ok;
  if (!issuer) {
    ok = AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
         AddExtension(cert, signer, NID_subject_key_identifier, "hash");
  } else {
    // Clients that connect by address check the IP entry of the alternative name, so the common
    // name alone would not be enough.
    ok = AddExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1") &&
         AddExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
         AddExtension(cert, signer, NID_authority_key_identifier, "keyid");
  }
  // Signing comes last because the signature covers every field and extension set above.
  if (!ok || X509_sign(cert, issuer ? issuerKey : key, EVP_sha256()) == 0) {
    X509_free(cert);
    return nullptr;
  }
  return cert;
}

void RemoveCaFolder();

// Runs the setup once, even when several threads ask at the same time. An early return inside it
// also counts as done, so a failure is not retried and shows as null pointers or an empty caFile.
TestPki& Pki() {
  static TestPki pki;
  static std::once_flag once;
  std::call_once(once, [] {
    pki.caKey = EVP_EC_gen("P-256");
    pki.serverKey = EVP_EC_gen("P-256");
    if (!pki.caKey || !pki.serverKey) return;
    pki.caCert = MakeCertificate(pki.caKey, "Merchora Test Authority", 1, nullptr, nullptr);
    if (!pki.caCert) return;
    pki.serverCert = MakeCertificate(pki.serverKey, "127.0.0.1", 2, pki.caCert, pki.caKey);
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char folder[] = "/tmp/merchora-test-ca-XXXXXX";
    if (!mkdtemp(folder)) return;
    pki.folder = folder;
    std::string file = pki.folder + "/ca.pem";
    if (FILE* f = fopen(file.c_str(), "w")) {
      PEM_write_X509(f, pki.caCert);
      fclose(f);
      pki.caFile = file;
    }
    // Registered after pki was constructed, so at exit the handler runs before pki's strings are
    // destroyed.
    atexit(&RemoveCaFolder);
  });
  return pki;
}

// rmdir removes only an empty folder, so the file has to go first.
void RemoveCaFolder() {
  TestPki& pki = Pki();
  if (!pki.caFile.empty()) unlink(pki.caFile.c_str());
  if (!pki.folder.empty()) rmdir(pki.folder.c_str());
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed peer into an error return instead of a SIGPIPE that would end the process.
bool TlsSendAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = send(fd, data, n, MSG_NOSIGNAL);
    if (w <= 0) return false;
    data += w;
    n -= size_t(w);
  }
  return true;
}

// Returns a connected blocking socket that the caller must close, or -1.
int ConnectBackend(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(uint16_t(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

}  // namespace

std::string TlsFront::CaFile() { return Pki().caFile; }

TlsFront::TlsFront(int backendPort) : backendPort_(backendPort) {}

TlsFront::~TlsFront() {
  // The relays use the context until they are joined, so stopping has to come before the free.
  Stop();
  if (ctx_) SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

int TlsFront::Start(int port) {
  TestPki& pki = Pki();
  if (!pki.serverCert || pki.caFile.empty()) return 0;
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate(ctx, pki.serverCert) != 1 ||
      SSL_CTX_use_PrivateKey(ctx, pki.serverKey) != 1) {
    if (ctx) SSL_CTX_free(ctx);
    return 0;
  }
  // Kept from here on even if the listener fails below; the destructor frees it.
  ctx_ = ctx;
  listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return 0;
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(uint16_t(port));
  socklen_t len = sizeof addr;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listenFd_, 64) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(listenFd_);
    listenFd_ = -1;
    return 0;
  }
  port_ = ntohs(addr.sin_port);
  stopping_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return port_;
}

void TlsFront::Stop() {
  // Makes a second call, or one without a running listener, do nothing.
  if (listenFd_ < 0) return;
  stopping_ = true;
  // Shutting down wakes the blocked accept4. The descriptor is closed only after the join, so its
  // number cannot be reused while the accept thread still works with it.
  shutdown(listenFd_, SHUT_RDWR);
  if (acceptThread_.joinable()) acceptThread_.join();
  close(listenFd_);
  listenFd_ = -1;
  std::vector<std::unique_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only shut down here, not closed: each relay closes its own descriptors and sets them to -1
    // under this same mutex, so a number seen here still belongs to its connection.
    for (auto& c : connections_) {
      if (c->clientFd >= 0) shutdown(c->clientFd, SHUT_RDWR);
      if (c->backendFd >= 0) shutdown(c->backendFd, SHUT_RDWR);
    }
    // The list is moved out so that the joins happen without the lock. A relay takes the mutex to
    // finish, and joining it with the lock held would deadlock.
    connections.swap(connections_);
  }
  for (auto& c : connections)
    if (c->thread.joinable()) c->thread.join();
}

void TlsFront::AcceptLoop() {
  while (!stopping_) {
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // These two errors concern a single attempt, so accepting goes on; others end the loop.
      if (stopping_ || (errno != EINTR && errno != ECONNABORTED)) break;
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Stop may have begun between the accept and the lock. No Connection owns the socket yet, so
    // it is closed here.
    if (stopping_) {
      close(fd);
      break;
    }
    // Relays that ended are joined here, so a long run keeps no dead threads.
    for (auto it = connections_.begin(); it != connections_.end();) {
      // A relay sets done as its last step under the mutex held here, so once it reads true the
      // thread needs the lock no more and the join cannot deadlock.
      if ((*it)->done) {
        (*it)->thread.join();
        it = connections_.erase(it);
      } else {
        ++it;
      }
    }
    auto c = std::make_unique<Connection>();
    c->clientFd = fd;
    // The Connection lives on the heap, so this pointer stays valid when the vector grows or moves
    // its elements.
    Connection* raw = c.get();
    c->thread = std::thread([this, raw] { Relay(raw); });
    connections_.push_back(std::move(c));
  }
}

// Moves bytes both ways until either side closes; a backend that closes (a dropped or cut
// reply) closes the client's connection the same way.
void TlsFront::Relay(Connection* c) {
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  SSL_set_fd(ssl, c->clientFd);
  int backend = -1;
  // The backend is contacted only after a successful handshake; otherwise backend stays -1, the
  // loop is skipped and only the cleanup runs.
  if (SSL_accept(ssl) == 1 && !stopping_) backend = ConnectBackend(backendPort_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    c->backendFd = backend;
  }
  char buffer[16384];
  bool backendClosed = false;
  while (backend >= 0 && !stopping_) {
    pollfd fds[2] = {{c->clientFd, POLLIN, 0}, {backend, POLLIN, 0}};
    // Bytes OpenSSL has already decrypted no longer make the socket readable, so poll could wait
    // although data is at hand. The 200 ms limit lets an idle relay notice stopping_.
    int ready = SSL_pending(ssl) > 0 ? 1 : poll(fds, 2, 200);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (SSL_pending(ssl) > 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      int n = SSL_read(ssl, buffer, sizeof buffer);
      if (n <= 0) {
        int e = SSL_get_error(ssl, n);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) continue;
        break;
      }
      if (!TlsSendAll(backend, buffer, size_t(n))) break;
    }
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = recv(backend, buffer, sizeof buffer, 0);
      if (n <= 0) {
        backendClosed = true;
        break;
      }
      if (SSL_write(ssl, buffer, int(n)) <= 0) break;
    }
  }
  // Tells the client that the TLS stream ended in order, after the backend's last bytes were
  // written.
  if (backendClosed) SSL_shutdown(ssl);
  SSL_free(ssl);
  // Closing and resetting under one lock keeps Stop from shutting down a number that has since
  // been reused. SSL_free leaves the socket open because SSL_set_fd does not hand over its
  // ownership.
  std::lock_guard<std::mutex> lock(mutex_);
  if (backend >= 0) close(backend);
  close(c->clientFd);
  c->backendFd = -1;
  c->clientFd = -1;
  c->done = true;
}

}  // namespace fakes

// Prints how fast the foundation's text work runs against a baseline measured in the same
// run, as ratios (baseline time / our time; 1.0 means as fast as the baseline):
//  - a 200-item on-sale reply parsed into a tree (XML2Tree, then freed) against expat
//    parsing the same bytes with no handlers (target at least 0.4);
//  - MD5 of 64 MiB against OpenSSL's MD5 (target at least 0.7);
//  - Base64 encoding of 64 MiB against OpenSSL's EVP_EncodeBlock (target at least 0.7).
#include <expat.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <time.h>

#include "bench/BenchQuick.h"
#include "foundation/Base64.h"
#include "foundation/Md5.h"
#include "foundation/XmlTree.h"
#include "foundation/tests/OnsaleReplyFixture.h"

namespace {

// <chrono> cannot be compiled with the GBK execution character set: the clock comes from POSIX.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Best of several timed rounds, each repeating the work `reps` times; in seconds per rep.
double Time(int reps, const std::function<void()>& work) {
  double best = 1e30;
  for (int round = 0; round < BenchSize(7, 1); ++round) {
    double start = Now();
    for (int i = 0; i < reps; ++i) work();
    best = std::min(best, (Now() - start) / reps);
  }
  return best;
}

volatile unsigned g_sink;

void Report(const char* what, double ours, double baseline, double target) {
  double ratio = baseline / ours;
  printf("%-44s ours %9.3f ms  baseline %9.3f ms  ratio %.2f (target >= %.1f) %s\n", what, ours * 1e3,
         baseline * 1e3, ratio, target, ratio >= target ? "ok" : "BELOW TARGET");
}

}  // namespace

int main() {
  const std::string reply = MakeOnsaleReply(200);
  double tree = Time(200, [&] {
    tag_XMLElement* root = XML2Tree(reply.data(), int(reply.size()), 1);
    g_sink = g_sink + (root != nullptr);
    FreeXmlNodePtr(root);
  });
  double expat = Time(200, [&] {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    g_sink = g_sink + XML_Parse(parser, reply.data(), int(reply.size()), 1);
    XML_ParserFree(parser);
  });
  Report("XML2Tree, 200-item reply vs bare expat", tree, expat, 0.4);

  const size_t kSize = size_t(BenchSize(64, 1)) << 20;
  std::vector<unsigned char> data(kSize);
  std::mt19937 rng(1);
  for (size_t i = 0; i < kSize; i += 4) {
    uint32_t v = rng();
    memcpy(&data[i], &v, 4);
  }
  double md5 = Time(1, [&] {
    CMD5Context ctx;
    ctx.Update(data.data(), uint32_t(kSize));
    ctx.Final();
    g_sink = g_sink + ctx.GetDigest()[0];
  });
  double openSslMd5 = Time(1, [&] {
    unsigned char digest[16];
    MD5(data.data(), kSize, digest);
    g_sink = g_sink + digest[0];
  });
  Report("MD5, 64 MiB vs OpenSSL MD5", md5, openSslMd5, 0.7);

  CBase64 coder;  // reused, as the program reuses its coders
  std::vector<unsigned char> encoded(kSize / 3 * 4 + 8);
  double base64 = Time(1, [&] {
    coder.Encode(data.data(), unsigned(kSize));
    g_sink = g_sink + coder.GetEncodedLength();
  });
  double evp = Time(1, [&] { g_sink = g_sink + unsigned(EVP_EncodeBlock(encoded.data(), data.data(), int(kSize))); });
  if (memcmp(coder.GetEncoded(), encoded.data(), coder.GetEncodedLength()) != 0) {
    printf("Base64 output differs from OpenSSL's\n");
    return 1;
  }
  Report("Base64 encode, 64 MiB vs EVP_EncodeBlock", base64, evp, 0.7);
  return 0;
}

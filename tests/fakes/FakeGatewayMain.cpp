// fake_gateway: the fake marketplace gateway as a program of its own, for the demo and for
// trying the client by hand. Runs until interrupted.
//   fake_gateway [--port N] [--app KEY SECRET]... [--session S] [--items N] [--nick NICK]
//                [--secret VERSION KEY16]...
//   fake_gateway --demo [--port N] [--items N]: the demo seller with the application's key
//                pairs, the same session every run and the authorisation pages with a ready
//                code; with --items a shop of that many items (50000: a big shop).
// The maker's version notice names the build id given by --build-id, by default the id of the
// program built beside this fake, so the program finds itself up to date.
#include "tests/fakes/FakeDemo.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeMakerServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
  fakes::FakeGateway gateway;
  int port = 0;
  int items = 40;
  bool itemsGiven = false;
  bool anyApp = false;
  bool demo = false;
  const char* buildId = MERCHORA_BUILD_ID;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--demo")) {
      demo = true;
    } else if (!strcmp(argv[i], "--port") && i + 1 < argc) {
      port = atoi(argv[++i]);
    } else if (!strcmp(argv[i], "--app") && i + 2 < argc) {
      gateway.AddApp(argv[i + 1], argv[i + 2]);
      anyApp = true;
      i += 2;
    } else if (!strcmp(argv[i], "--session") && i + 1 < argc) {
      gateway.SetSession(argv[++i]);
    } else if (!strcmp(argv[i], "--items") && i + 1 < argc) {
      items = atoi(argv[++i]);
      itemsGiven = true;
    } else if (!strcmp(argv[i], "--secret") && i + 2 < argc) {
      gateway.SetSecret(atoi(argv[i + 1]), argv[i + 2]);
      i += 2;
    } else if (!strcmp(argv[i], "--build-id") && i + 1 < argc) {
      buildId = argv[++i];
    } else if (!strcmp(argv[i], "--nick") && i + 1 < argc) {
      gateway.Shop().SetNick(argv[++i]);
    } else {
      fprintf(stderr, "usage: %s [--demo] [--port N] [--app KEY SECRET]... [--session S] [--items N] [--nick NICK]"
              " [--secret VERSION KEY16]... [--build-id ID]\n",
              argv[0]);
      return 2;
    }
  }
  std::unique_ptr<fakes::FakeDemo> demoShop;
  // The maker's notice: state "open" with the running build's id, so nothing is shown.
  fakes::FakeMakerServer maker(gateway);
  fakes::FakeSoftNotice notice;
  notice.version = buildId;
  maker.SetNotice(notice);
  if (demo) {
    demoShop = std::make_unique<fakes::FakeDemo>(gateway, itemsGiven ? items : fakes::FakeShop::kDemoItems);
  } else {
    if (!anyApp) fprintf(stderr, "fake_gateway: no --app given; every signature will be refused\n");
    gateway.Shop().MakeDemo(items);
  }
  if (!gateway.Start(port)) {
    fprintf(stderr, "fake_gateway: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  printf("fake_gateway listening on 127.0.0.1:%d\n", gateway.Port());
  if (demoShop) {
    demoShop->Started();
    printf("authorize: %s%s?response_type=code&client_id=%s&redirect_uri=urn:ietf:wg:oauth:2.0:oob\n",
           gateway.BaseUrl().c_str(), fakes::FakeAuthMethods::kAuthorizePath,
           demoShop->Seed().appKey.c_str());
    printf("version notice: %s\n", maker.NoticeUrl().c_str());
  }
  fflush(stdout);
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  while (!gStop) pause();
  gateway.Stop();
  return 0;
}

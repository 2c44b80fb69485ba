// libvips is started once in a process, by the program's picture layer, whoever asks first.
// The fakes make their pictures on their server threads while the program's picture jobs work
// on theirs, in the same test process; libvips' own start is not safe against a second start
// on another thread, and a start of the fakes' own would leave out the program's settings
// (its operation cache off). Each case runs in a fresh process of this program, where nothing
// has started libvips yet.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vips/vips.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/imaging/Bitmap.h"
#include "platform/imaging/GdiplusTypes.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakeDemo.h"
#include "tests/fakes/FakePictureHost.h"

extern char** environ;

namespace picture_library_start_test {

namespace {

const char kChildVariable[] = "MERCHORA_FRESH_PICTURE_PROCESS";

bool InChild() { return std::getenv(kChildVariable) != nullptr; }

// Runs one test of this program in a new process; its exit status.
int RunFresh(const std::string& test) {
  std::string filter = "--gtest_filter=" + test;
  std::string mark = std::string(kChildVariable) + "=1";
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(mark.data());
  env.push_back(nullptr);
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, filter.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The fakes' first pictures take the program's start: its operation cache stays off.
TEST(PictureLibraryStartTest, FakesPicturesInAFreshProcess) {
  Watchdog dog;
  if (!InChild()) {
    EXPECT_EQ(0, RunFresh("PictureLibraryStartTest.FakesPicturesInAFreshProcess"));
    return;
  }
  EXPECT_FALSE(fakes::DemoJpeg(1).empty());
  EXPECT_FALSE(fakes::FakePictureHost::MakeJpeg(30, 20).empty());
  EXPECT_EQ(0, vips_cache_get_max());
}

// Threads make their first pictures at once, half through the fakes, half through the
// program's picture layer: every one is made, in every round.
TEST(PictureLibraryStartTest, FirstPicturesOfManyThreadsAtOnce) {
  Watchdog dog;
  if (!InChild()) {
    for (int round = 0; round < 8; ++round)
      ASSERT_EQ(0, RunFresh("PictureLibraryStartTest.FirstPicturesOfManyThreadsAtOnce")) << round;
    return;
  }
  constexpr int kThreads = 8;
  std::atomic<int> waiting{kThreads}, made{0};
  std::string folder = testing::TempDir();
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      --waiting;
      while (waiting.load() > 0) std::this_thread::yield();
      if (i % 2) {
        made += fakes::DemoJpeg(i).size() > 0;
        return;
      }
      Gdiplus::GdiplusStartupInput input;
      ULONG_PTR token = 0;
      if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return;
      Gdiplus::Bitmap picture(48, 32);
      Gdiplus::CLSID jpeg;
      if (Gdiplus::GetEncoderClsid(u"image/jpeg", &jpeg) < 0) return;
      std::string name = folder + "first_" + std::to_string(getpid()) + "_" + std::to_string(i) + ".jpg";
      std::u16string path(name.begin(), name.end());
      made += picture.Save(path.c_str(), &jpeg) == Gdiplus::Ok;
      unlink(name.c_str());
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(kThreads, made.load());
}

}  // namespace

}  // namespace picture_library_start_test

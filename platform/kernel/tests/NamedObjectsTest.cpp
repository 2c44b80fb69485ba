#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/NamedObjects.h"

extern char** environ;

namespace {

// The lock files go to a runtime folder of this test run, removed at its end. The helper
// processes inherit it through the environment.
class RuntimeFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("MERCHORA_NAMED_CHILD")) return;
    char pattern[] = "/tmp/merchora-named-test-XXXXXX";
    if (!mkdtemp(pattern)) return;
    m_root = pattern;
    setenv("XDG_RUNTIME_DIR", m_root.c_str(), 1);
  }
  void TearDown() override {
    if (m_root.empty()) return;
    std::string folder = NamedObjectFolder();
    if (DIR* dir = opendir(folder.c_str())) {
      while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') unlink((folder + "/" + entry->d_name).c_str());
      closedir(dir);
    }
    rmdir(folder.c_str());
    rmdir(m_root.c_str());
  }

 private:
  std::string m_root;
};

const auto* const g_runtimeFolder = ::testing::AddGlobalTestEnvironment(new RuntimeFolder);

enum class Kind { Event, Mutex };

HANDLE CreateNamed(Kind kind, const std::string& name) {
  return kind == Kind::Event ? CreateEvent(nullptr, TRUE, FALSE, name.c_str())
                             : CreateMutex(nullptr, FALSE, name.c_str());
}

std::string UniqueName(const char* tag) {
  static int serial = 0;
  return std::string("merchora test\\") + tag + "-" + std::to_string(getpid()) + "-" +
         std::to_string(++serial);
}

// A second process: this test program run again with only the helper test below selected.
// It creates the named object and writes 'E' (the name existed) or 'N' (new) to a pipe; a
// holder then keeps the object until it is killed, a probe ends at once.
struct Child {
  pid_t pid = -1;
  char answer = '?';
};

Child StartChild(Kind kind, const std::string& name, bool hold) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("MERCHORA_NAMED_CHILD=" + name);
  env.push_back(std::string("MERCHORA_NAMED_KIND=") + (kind == Kind::Event ? "event" : "mutex"));
  env.push_back(std::string("MERCHORA_NAMED_HOLD=") + (hold ? "1" : "0"));
  env.push_back("MERCHORA_NAMED_FD=" + std::to_string(fds[1]));
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  char exe[] = "/proc/self/exe";
  char filter[] = "--gtest_filter=NamedObjectChild.CreateAndReport";
  const char* devNull = "/dev/null";
  char* argv[] = {exe, filter, nullptr};

  Child child;
  child.pid = fork();
  if (child.pid == 0) {
    close(fds[0]);
    int quiet = open(devNull, O_WRONLY);  // keep the helper's test report out of ours
    if (quiet >= 0) dup2(quiet, STDOUT_FILENO);
    execve(exe, argv, envp.data());
    _exit(127);
  }
  close(fds[1]);
  if (read(fds[0], &child.answer, 1) != 1) child.answer = '!';
  close(fds[0]);
  return child;
}

int Reap(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The helper side. Skipped in a normal run.
TEST(NamedObjectChild, CreateAndReport) {
  const char* name = std::getenv("MERCHORA_NAMED_CHILD");
  if (!name) GTEST_SKIP() << "runs only as the second process of the cross-process tests";
  Kind kind = std::string(std::getenv("MERCHORA_NAMED_KIND")) == "event" ? Kind::Event : Kind::Mutex;
  int fd = std::atoi(std::getenv("MERCHORA_NAMED_FD"));
  HANDLE h = CreateNamed(kind, name);
  char answer = h == nullptr ? 'F' : GetLastError() == ERROR_ALREADY_EXISTS ? 'E' : 'N';
  ASSERT_EQ(1, write(fd, &answer, 1));
  close(fd);
  if (std::string(std::getenv("MERCHORA_NAMED_HOLD")) == "1")
    for (;;) pause();  // until killed: no clean-up of any kind runs
  CloseHandle(h);
}

class NamedAcrossProcesses : public ::testing::TestWithParam<Kind> {};

TEST_P(NamedAcrossProcesses, SecondProcessSeesTheNameUntilTheFirstEnded) {
  Kind kind = GetParam();
  std::string name = UniqueName("cross");

  Child first = StartChild(kind, name, /*hold=*/true);
  ASSERT_GT(first.pid, 0);
  EXPECT_EQ('N', first.answer);

  HANDLE second = CreateNamed(kind, name);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());

  // A third process sees it too, while both hold it.
  Child probe = StartChild(kind, name, /*hold=*/false);
  EXPECT_EQ('E', probe.answer);
  EXPECT_EQ(0, Reap(probe.pid));
  CloseHandle(second);

  // The first process dies without any clean-up: the name must go with it.
  kill(first.pid, SIGKILL);
  Reap(first.pid);
  HANDLE again = CreateNamed(kind, name);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  CloseHandle(again);

  probe = StartChild(kind, name, /*hold=*/false);
  EXPECT_EQ('N', probe.answer);
  Reap(probe.pid);
}

INSTANTIATE_TEST_SUITE_P(EventAndMutex, NamedAcrossProcesses,
                         ::testing::Values(Kind::Event, Kind::Mutex));

TEST(NamedInProcess, SameNameIsTheSameObjectUntilTheLastHandleCloses) {
  std::string name = UniqueName("local");
  HANDLE a = CreateEvent(nullptr, FALSE, FALSE, name.c_str());
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  HANDLE b = CreateEvent(nullptr, TRUE, TRUE, name.c_str());  // arguments ignored: it exists
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_NE(a, b);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(b, 0));
  SetEvent(a);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(b, 0));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(a, 0));  // auto-reset, as first created

  // One namespace for every kind.
  EXPECT_EQ(nullptr, CreateMutex(nullptr, FALSE, name.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());

  CloseHandle(a);
  HANDLE c = CreateEvent(nullptr, TRUE, FALSE, name.c_str());
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());  // b still open
  CloseHandle(b);
  CloseHandle(c);
  HANDLE d = CreateEvent(nullptr, TRUE, FALSE, name.c_str());
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  CloseHandle(d);
}

TEST(NamedInProcess, SecondCreateOfAnOwnedMutexDoesNotTakeIt) {
  std::string name = UniqueName("mutex");
  HANDLE a = CreateMutex(nullptr, FALSE, name.c_str());
  HANDLE b = CreateMutex(nullptr, TRUE, name.c_str());
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_FALSE(ReleaseMutex(b));  // the initial ownership went to nobody
  CloseHandle(a);
  CloseHandle(b);
}

TEST(NamedInProcess, UnnamedAndEmptyNamesNeverCollide) {
  HANDLE a = CreateEvent(nullptr, TRUE, FALSE, "");
  HANDLE b = CreateEvent(nullptr, TRUE, FALSE, "");
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
  SetEvent(a);
  EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(b, 0));
  CloseHandle(a);
  CloseHandle(b);
}

TEST(NamedInProcess, LockFolderIsPrivate) {
  HANDLE a = CreateEvent(nullptr, TRUE, FALSE, UniqueName("folder").c_str());
  ASSERT_NE(nullptr, a);
  struct stat st;
  ASSERT_EQ(0, lstat(NamedObjectFolder().c_str(), &st));
  EXPECT_EQ(0u, NamedObjectFolder().find(std::getenv("XDG_RUNTIME_DIR")));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(0u, st.st_mode & 077);
  CloseHandle(a);
}

}  // namespace

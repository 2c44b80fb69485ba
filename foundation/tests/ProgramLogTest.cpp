#include "foundation/ProgramLog.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "platform/base/FileApi.h"
#include "tests/support/MachineZone.h"

namespace program_log_test {

namespace {

class ProgramLogTest : public ScratchProgramDirTest {
 protected:
  ProgramLogTest() : ScratchProgramDirTest("merchora-log-") {}
  static std::string Read(const std::string& path) { return ReadWhole(path); }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);)
      if (!line.empty() && line != "\r") lines.push_back(line);
    return lines;
  }
  // Writes one line of each kind at the threshold and returns the file's lines.
  std::vector<std::string> RunAt(int threshold) {
    std::string path = dir_ + "t" + std::to_string(threshold) + ".log";
    EXPECT_EQ(CProgramLog::Open(path.c_str(), threshold), 1);
    CProgramLog::Crit("verson:%s", "3.1.2");
    CProgramLog::Error("failed %d", 42);
    CProgramLog::ErrorText("text with %s in it");
    if (CProgramLog::IsInfoEnabled()) CProgramLog::InfoText("request body");
    CProgramLog::Close();
    return Lines(Read(path));
  }
  // The line's stamp comes from the precise clock; time() reads the kernel's
  // coarse one, which can still show the last second a few ms past the next.
  static long long PreciseSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace

// A line's time is the marketplace's, as the file's name, in any zone of the machine.
TEST_F(ProgramLogTest, LinesCarryTheMarketplacesTime) {
  for (const char* zone : {"America/New_York", "UTC", "Asia/Shanghai"}) {
    SCOPED_TRACE(zone);
    MachineZone machine(zone);
    std::string path = dir_ + "zone.log";
    std::remove(path.c_str());
    const long long before = PreciseSeconds();
    ASSERT_EQ(CProgramLog::Open(path.c_str(), 300), 1);
    CProgramLog::Error("at a time");
    CProgramLog::Close();
    const long long after = PreciseSeconds();
    std::vector<std::string> lines = Lines(Read(path));
    ASSERT_GE(lines.size(), 2u);
    const long long logged = PlatformSeconds(lines[1].substr(0, 19));
    EXPECT_GE(logged, before) << lines[1];
    EXPECT_LE(logged, after) << lines[1];
  }
}

TEST_F(ProgramLogTest, ThresholdsAndLineLayout) {
  std::vector<std::string> at300 = RunAt(300);
  ASSERT_EQ(at300.size(), 5u);
  // Date, priority name, the root category's empty name and context, the message.
  const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3}: (\w+) : ([\s\S]*))");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(at300[0], m, line)) << at300[0];
  EXPECT_EQ(m[2], "zarvikware start log \r");
  ASSERT_TRUE(std::regex_match(at300[1], m, line)) << at300[1];
  EXPECT_EQ(m[1], "CRIT");
  EXPECT_EQ(m[2], "verson:3.1.2");
  ASSERT_TRUE(std::regex_match(at300[2], m, line));
  EXPECT_EQ(m[1], "ERROR");
  EXPECT_EQ(m[2], "failed 42");
  ASSERT_TRUE(std::regex_match(at300[3], m, line));
  EXPECT_EQ(m[2], "text with %s in it");  // a text is never a format
  ASSERT_TRUE(std::regex_match(at300[4], m, line));
  EXPECT_EQ(m[2], "zarvikware close log \r");

  std::vector<std::string> at800 = RunAt(800);  // counts as 700: INFO passes
  ASSERT_EQ(at800.size(), 6u);
  EXPECT_NE(at800[4].find(" INFO : request body"), std::string::npos);

  std::vector<std::string> at0 = RunAt(0);  // only the banners
  ASSERT_EQ(at0.size(), 2u);
  EXPECT_NE(at0[0].find("zarvikware start log"), std::string::npos);
  EXPECT_NE(at0[1].find("zarvikware close log"), std::string::npos);

  // After Close nothing reaches a file.
  CProgramLog::Error("after close");
  EXPECT_EQ(Read(dir_ + "t0.log").find("after close"), std::string::npos);
}

TEST_F(ProgramLogTest, DefaultFileUnderTheProgramFolderOwnerOnly) {
  CProgramLog::Open(nullptr, 300);
  CString first = CProgramLog::GetFilePath();
  CProgramLog::Close();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  CProgramLog::Open("", 300);
  CString second = CProgramLog::GetFilePath();
  CProgramLog::Close();

  const std::regex name(dir_ + R"(log/zvkware_qmx_\d{17}\.log)");
  EXPECT_TRUE(std::regex_match(std::string(first.GetString()), name)) << first.GetString();
  EXPECT_TRUE(std::regex_match(std::string(second.GetString()), name)) << second.GetString();
  EXPECT_NE(first, second);  // two starts, two files
  for (const CString& path : {first, second}) {
    struct stat st;
    ASSERT_EQ(stat(path, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Lines(Read(path.GetString())).front().find("zarvikware start log") != std::string::npos, true);
  }

  // A file named by the caller that existed with a wider mode is tightened.
  std::string given = dir_ + "given.log";
  std::ofstream(given) << "old\n";
  chmod(given.c_str(), 0644);
  CProgramLog::Open(given.c_str(), 300);
  CProgramLog::Close();
  struct stat st;
  ASSERT_EQ(stat(given.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Read(given).substr(0, 4), "old\n");  // appended, not replaced
}

TEST_F(ProgramLogTest, RollsAtTenMebibytesIntoOneBackup) {
  std::string path = dir_ + "roll.log";
  CProgramLog::Open(path.c_str(), 300);
  const CString chunk(CString('x', 1024 * 1024));
  // Several threads at once: every line arrives whole.
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&] {
      for (int i = 0; i < 6; ++i) CProgramLog::ErrorText(chunk);
    });
  for (auto& w : writers) w.join();
  CProgramLog::Close();

  struct stat cur, backup;
  ASSERT_EQ(stat(path.c_str(), &cur), 0);
  ASSERT_EQ(stat((path + ".1").c_str(), &backup), 0);
  EXPECT_NE(stat((path + ".2").c_str(), &backup), 0);  // one backup only
  ASSERT_EQ(stat((path + ".1").c_str(), &backup), 0);
  EXPECT_GE(backup.st_size, 10 * 1024 * 1024);
  EXPECT_LT(backup.st_size, 12 * 1024 * 1024);
  EXPECT_LT(cur.st_size, 10 * 1024 * 1024 + 2 * 1024 * 1024);
  EXPECT_EQ(cur.st_mode & 0777, 0600u);
  EXPECT_EQ(backup.st_mode & 0777, 0600u);
  // 24 MiB went through a 10 MiB file with one backup: the oldest lines are gone, and
  // every line that remains is whole.
  for (const std::string& line : Lines(Read(path))) {
    if (line.find("ERROR") != std::string::npos) {
      EXPECT_EQ(line.size(), 1024 * 1024 + 33u);
    }
  }
}

}  // namespace program_log_test

// Installing all or none: every move of the replacement failing in turn leaves the program
// folder exactly as it was; a full run keeps permissions, makes new folders and leaves no
// staging behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "foundation/tests/ScratchProgramDir.h"
#include "updater/UpdateInstall.h"

namespace update_install_test {

namespace {

class UpdateInstall : public ScratchProgramDirTest {
 protected:
  UpdateInstall() : ScratchProgramDirTest("upverk_install_") {}
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    Write("a.dll", "old a");
    chmod((dir_ + "a.dll").c_str(), 0750);
    mkdir((dir_ + "bin").c_str(), 0755);
    Write("bin/b.so", "old b");
  }
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(dir_ + relative, std::ios::binary) << text;
  }
  // Stages three files: two replacing, one new in two new folders.
  void Stage(CUpdateInstall& install) {
    ASSERT_TRUE(install.Prepare());
    const char* targets[] = {"a.dll", "bin/b.so", "new/dir/c.dat"};
    for (size_t i = 0; i < 3; ++i) {
      std::ofstream(install.StagedFile(i).GetString(), std::ios::binary) << "new " << i;
      install.Add(i, targets[i]);
    }
  }
  bool Exists(const std::string& relative) {
    struct stat st;
    return lstat((dir_ + relative).c_str(), &st) == 0;
  }
};

TEST_F(UpdateInstall, AllFilesReplacedWithTheirPermissionsAndNothingStaysStaged) {
  {
    CUpdateInstall install(dir_.c_str());
    Stage(install);
    ASSERT_TRUE(install.Commit());
  }
  EXPECT_EQ("new 0", ReadWhole(dir_ + "a.dll"));
  EXPECT_EQ("new 1", ReadWhole(dir_ + "bin/b.so"));
  EXPECT_EQ("new 2", ReadWhole(dir_ + "new/dir/c.dat"));
  struct stat st;
  ASSERT_EQ(0, stat((dir_ + "a.dll").c_str(), &st));
  EXPECT_EQ(0750u, st.st_mode & 07777);
  EXPECT_FALSE(Exists("temp/upverk"));
}

TEST_F(UpdateInstall, AFailedMoveAnywherePutsEverythingBack) {
  // Moves in order: a.dll aside, its new one in, b.so aside, its new one in, c.dat in.
  for (int failAt = 1; failAt <= 5; ++failAt) {
    SCOPED_TRACE(failAt);
    int moves = 0;
    {
      CUpdateInstall install(dir_.c_str(), [&](const std::string& from, const std::string& to) {
        return ++moves != failAt && rename(from.c_str(), to.c_str()) == 0;
      });
      Stage(install);
      EXPECT_FALSE(install.Commit());
    }
    EXPECT_EQ("old a", ReadWhole(dir_ + "a.dll"));
    EXPECT_EQ("old b", ReadWhole(dir_ + "bin/b.so"));
    EXPECT_FALSE(Exists("new"));
    EXPECT_FALSE(Exists("temp/upverk"));
  }
}

// An updater killed after any rename of a three-file replacement: the next start finds the
// journal and puts every file back (old ones restored, new ones and new folders removed)
// before anything else, and its next Prepare never discards the old files unread.
TEST_F(UpdateInstall, AKillAfterAnyRenameIsRolledBackAtTheNextStart) {
  for (int killAfter = 1; killAfter <= 5; ++killAfter) {
    SCOPED_TRACE(killAfter);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int moves = 0;
      CUpdateInstall* install = new CUpdateInstall(dir_.c_str(), [&](const std::string& from, const std::string& to) {
        bool moved = rename(from.c_str(), to.c_str()) == 0;
        if (++moves == killAfter) _exit(9);  // no destructor, no rollback: as a kill
        return moved;
      });
      Stage(*install);
      install->Commit();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    CString report;
    if (killAfter % 2) {
      ASSERT_TRUE(CUpdateInstall::RecoverUnfinished(dir_.c_str(), &report));
      EXPECT_FALSE(CUpdateInstall::RecoverUnfinished(dir_.c_str()));  // once
    } else {
      CUpdateInstall next(dir_.c_str());
      ASSERT_TRUE(next.Prepare());  // the next run's download begins
    }
    EXPECT_EQ("old a", ReadWhole(dir_ + "a.dll"));
    EXPECT_EQ("old b", ReadWhole(dir_ + "bin/b.so"));
    EXPECT_FALSE(Exists("new"));
    if (killAfter == 5) EXPECT_NE(-1, report.Find("new/dir/c.dat")) << report.GetString();
    if (killAfter == 1) EXPECT_EQ(CString("a.dll\r\n"), report);
    CUpdateInstall(dir_.c_str()).Discard();
  }
}

TEST_F(UpdateInstall, AFolderInTheWayFailsBeforeAnythingChanges) {
  Write("plain", "a file where a folder is wanted");
  CUpdateInstall install(dir_.c_str());
  ASSERT_TRUE(install.Prepare());
  std::ofstream(install.StagedFile(0).GetString()) << "new";
  std::ofstream(install.StagedFile(1).GetString()) << "new";
  install.Add(0, "a.dll");
  install.Add(1, "plain/x.dll");
  EXPECT_FALSE(install.Commit());
  EXPECT_EQ("old a", ReadWhole(dir_ + "a.dll"));
  EXPECT_EQ("a file where a folder is wanted", ReadWhole(dir_ + "plain"));
}

}  // namespace

}  // namespace update_install_test

#pragma once
// A fixture whose program folder is a fresh scratch folder: GetModuleDir reports it while a
// test runs, and it is removed afterwards with everything the test left in it.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/FileApi.h"

class ScratchProgramDirTest : public testing::Test {
 protected:
  // prefix names the folder under /tmp, so a folder a crash leaves behind tells its test.
  explicit ScratchProgramDirTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    std::string tmpl = "/tmp/" + prefix_ + "XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl + "/";
    SetModuleFileNameOverride((dir_ + "merchora").c_str());
  }
  void TearDown() override {
    SetModuleFileNameOverride(nullptr);
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  static std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir_;

 private:
  std::string prefix_;
};

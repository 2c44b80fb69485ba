#pragma once
// A folder of the fuzz program's own under /tmp (with its trailing '/'), made on first use
// and removed when the program ends. What uses it lives as long as the program: nothing is
// torn down under a running fuzzer.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& FuzzScratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/merchora_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) abort();
    static const std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return made + "/";
  }();
  return folder;
}

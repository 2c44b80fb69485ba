// Item descriptions of a real shop's shape for the benchmarks that work on descriptions:
// centred pictures, styled spans of Chinese text with full-width characters, and size tables.
#pragma once

#include <cstdio>
#include <string>

#include "platform/base/String.h"

// A description of about `bytes` bytes, varied by the item's index.
inline CString MakeBenchDescription(int item, int bytes) {
  std::string desc;
  unsigned seed = static_cast<unsigned>(item) * 2654435761u;
  for (int block = 0; static_cast<int>(desc.size()) < bytes; ++block) {
    seed = seed * 1103515245u + 12345u;
    char picture[200];
    snprintf(picture, sizeof picture,
             "<p style=\"text-align:center;\"><img src=\"https://img.example.com/imgextra/i%u/%u_!!0-item_pic.jpg\" "
             "width=\"%u\" /></p>\r\n",
             seed % 4, seed, 700 + seed % 90);
    desc += picture;
    desc += "<p><span style=\"font-size:14px;color:#333333;\">纯棉面料，亲肤透气，";
    desc += block % 3 ? "Cotton 100%　（ＳＩＺＥ：Ｍ）" : "水洗不变形，适合四季穿着";
    desc += "</span></p>\r\n<table><tr><td>尺码</td><td>S M L XL</td></tr></table>\r\n";
  }
  return CString(desc.c_str());
}

// The transport's edge conversions: request values and signatures go out as UTF-8, replies
// come back as UTF-8, and the program's own texts are GBK.
#pragma once

#include <string>

std::string GbkToUtf8(const std::string& gbk);
std::string Utf8ToGbk(const std::string& utf8);

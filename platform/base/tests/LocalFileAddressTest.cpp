#include "platform/base/LocalFileAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace local_file_address_test {

// Which addresses name a file of this machine, and which path they give.
TEST(LocalFileAddress, FormsAndTheirFiles) {
  struct Case {
    std::string address;
    bool local;
    const char* file;
  } cases[] = {
      {"/home/seller/id.jpg", true, "/home/seller/id.jpg"},
      {"\\home\\seller\\id.jpg", true, "\\home\\seller\\id.jpg"},
      {"/", true, "/"},
      {" \t/home/a%20b.jpg\r\n", true, "/home/a b.jpg"},
      {"\x01\x1f\x7f/home/a.jpg\v", true, "/home/a.jpg"},
      {std::string("\0/x", 3), false, ""},  // a C string ends at its NUL
      {"file:///home/a%2Fb.jpg", true, "/home/a/b.jpg"},
      {"FILE:\\\\\\home\\a.jpg", true, ""},  // local, but "file://" begins no path of its own
      {"file://localhost/etc/a.png", true, ""},
      {"file:a.jpg", true, ""},
      // Percent escapes are decoded once, as the mover decodes them.
      {"%2Fhome/a%2520b.jpg", true, "/home/a%20b.jpg"},
      {"%0B%2Fhome/a.jpg", true, "/home/a.jpg"},
      {"%66ile:///etc/a.jpg", true, "/etc/a.jpg"},
      {"%252Fhome/a.jpg", false, ""},
      // Web addresses, with or without their scheme, and relative names.
      {"//img.example/a.jpg", false, ""},
      {"\\\\server\\share\\a.jpg", false, ""},
      {"/\\server/a.jpg", false, ""},
      {"https://img.example/a.jpg", false, ""},
      {"a.jpg", false, ""},
      {"\xA1\xA1/home/a.jpg", false, ""},  // the ideographic space is text
      {"", false, ""},
  };
  for (const Case& c : cases) {
    CString file = "left over";
    EXPECT_EQ(c.local, IsLocalFileAddress(c.address.c_str(), &file)) << c.address;
    EXPECT_EQ(CString(c.file), file) << c.address;
  }
  EXPECT_FALSE(IsLocalFileAddress(nullptr));
}

}  // namespace local_file_address_test

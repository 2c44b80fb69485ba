// Qt sets the C library's locale from the environment when the application object is made;
// the program's numbers must keep their '.' after the user interface has started.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/base/String.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace numeric_locale_test {

namespace {

// A locale whose decimal separator is a comma, when one is installed here.
const char* CommaLocale() {
  static const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                                           "ru_RU.UTF-8", "nl_NL.UTF-8", "de_DE"};
  for (const char* name : candidates) {
    if (locale_t l = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0))) {
      freelocale(l);
      return name;
    }
  }
  return nullptr;
}

TEST(NumericLocale, NumbersKeepTheirPointAfterTheUserInterfaceStarts) {
  Watchdog dog;
  // Before the application object exists, as the program starts.
  const char* comma = CommaLocale();
  if (comma) setenv("LC_ALL", comma, 1);
  UiTestInitialize();
  CString text;
  text.Format("%.2f", 1.5);
  EXPECT_STREQ(static_cast<LPCSTR>(text), "1.50");
  EXPECT_DOUBLE_EQ(std::strtod("2.25", nullptr), 2.25);
  EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed; checked the C locale only";
}

}  // namespace

}  // namespace numeric_locale_test

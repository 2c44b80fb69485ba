// The scrub's reading of descriptions against the item editor's browser engine: for every
// construct of the table, the img sources and background values that the engine's document
// holds are those the scrub reads (ReadHtmlPictureAttributes).
#include "pictures/windows/tests/BrowserPicturesFixture.h"
#include "platform/user/tests/UserTestSupport.h"

namespace browser_pictures_differential_test {

using BrowserPicturesDifferentialTest = browser_pictures::BrowserPicturesFixture;
using browser_pictures::EnginePictures;
using browser_pictures::kPictures;
using browser_pictures::ScrubPictures;

TEST_F(BrowserPicturesDifferentialTest, TheScrubReadsPicturesAsTheEngineDoes) {
  Watchdog dog;
  for (const BrowserHtmlCase& c : kBrowserHtmlCases) {
    const CString desc = CString("<p>d</p>") + c.html;
    Open(desc);
    EXPECT_EQ(EnginePictures(view.Call(kPictures)), ScrubPictures(desc)) << c.html;
  }
}

}  // namespace browser_pictures_differential_test

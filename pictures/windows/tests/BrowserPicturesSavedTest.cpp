// What the scrub keeps of each construct of the table, opened in the item editor's browser
// engine: the engine reads the pictures the scrub reads, and a save of it holds no picture the
// description mover takes for a local file.
#include "pictures/windows/tests/BrowserPicturesFixture.h"
#include "pictures/fuzz/LocalPicturesTaken.h"
#include "platform/user/tests/UserTestSupport.h"

namespace browser_pictures_saved_test {

using BrowserPicturesSavedTest = browser_pictures::BrowserPicturesFixture;
using browser_pictures::EnginePictures;
using browser_pictures::kPictures;
using browser_pictures::ScrubPictures;

TEST_F(BrowserPicturesSavedTest, WhatTheScrubKeepsSavesNoLocalPicture) {
  Watchdog dog;
  for (const BrowserHtmlCase& c : kBrowserHtmlCases) {
    CString kept = CString("<p>d</p>") + c.html;
    DropLocalDescPictures(kept, nullptr);  // as the imports scrub a description
    CString saved = Open(kept);
    EXPECT_EQ(ScrubPictures(kept), EnginePictures(view.Call(kPictures))) << c.html << "\n  kept: " << kept.GetString();
    EXPECT_EQ(std::vector<std::string>{}, local_pictures_taken::LocalPicturesTaken(saved))
        << c.html << "\n  kept: " << kept.GetString() << "\n  saved: " << saved.GetString();
  }
}

}  // namespace browser_pictures_saved_test

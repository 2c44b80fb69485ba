// An HTML editing view in design mode inside a frame window of its own, as the item editor
// holds its description editor: the set-up its tests and the description scrub's tests against
// the web engine share. View is CHtmlEditView or a test's subclass of it.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlEditView.h"

template <class View>
class EditorWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400)));
    ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 360), frame, 0xE902));
    view.SetSilent(TRUE);
    view.SetDesignMode(TRUE);
  }
  void TearDown() override {
    view.DestroyWindow();
    frame->DestroyWindow();
  }
  CFrameWnd* frame = nullptr;
  View view;
};

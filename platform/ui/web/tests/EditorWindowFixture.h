// An HTML editing view in design mode inside a frame window of its own, as the item editor
// holds its description editor: the set-up its tests and the description scrub's tests against
// the web engine share. View is CHtmlEditView or a test's subclass of it.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlEditView.h"

// Opens the view in a new frame window (which deletes itself with its window); FALSE when
// either window cannot be made.
template <class View>
bool OpenEditorWindow(CFrameWnd*& frame, View& view) {
  frame = new CFrameWnd;
  if (!frame->Create(nullptr, "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 400))) return false;
  if (!view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 360), frame, 0xE902)) return false;
  view.SetSilent(TRUE);
  view.SetDesignMode(TRUE);
  return true;
}

template <class View>
void CloseEditorWindow(CFrameWnd* frame, View& view) {
  view.DestroyWindow();
  if (frame) frame->DestroyWindow();
}

template <class View>
class EditorWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override { ASSERT_TRUE(OpenEditorWindow(frame, view)); }
  void TearDown() override { CloseEditorWindow(frame, view); }
  CFrameWnd* frame = nullptr;
  View view;
};

// The same with one editor for every test of a suite: making the engine's view is the dear
// part of a test, and each test loads the documents it judges into it, as the item editor
// loads one item's description after another into its own.
template <class View>
class SharedEditorWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    s_view = new View;
    ASSERT_TRUE(OpenEditorWindow(s_frame, *s_view));
  }
  static void TearDownTestSuite() {
    CloseEditorWindow(s_frame, *s_view);
    delete s_view;
    s_view = nullptr;
    s_frame = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(::IsWindow(s_view->m_hWnd)); }
  static inline CFrameWnd* s_frame = nullptr;
  static inline View* s_view = nullptr;
  CFrameWnd*& frame = s_frame;
  View& view = *s_view;
};

#pragma once
// The item editor's description editor over a description from outside: an owner window of
// 900 x 560 with the editor's fake application behind it, and the editor made to fill it,
// holding the description in its design view, where the seller edits.
#include <gtest/gtest.h>

#include "itemeditor/windows/HtmlEditFrame.h"
#include "itemeditor/windows/tests/EditorFixture.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "tests/support/TestWaits.h"

namespace descriptiontest {
namespace {

class DescriptionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    SetItemEditorHost(&host);
    owner = new CFrameWnd;
    ASSERT_TRUE(owner->Create(nullptr, "宝贝描述", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 560)));
  }
  void TearDown() override {
    owner->DestroyWindow();
    SetItemEditorHost(nullptr);
  }

  // A new editor filling the owner, the description (which holds 连衣裙) shown in its design
  // view; null when the editor could not be made. The caller destroys it.
  CHtmlEditFrame* DesignViewOf(const CString& html) {
    auto* editor = static_cast<CHtmlEditFrame*>(CHtmlEditFrame::CreateObject());
    CRect r;
    owner->GetClientRect(&r);
    if (!editor->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r, owner)) {
      ADD_FAILURE() << "the editor was not made";
      return nullptr;
    }
    editor->SetHtml(html);
    editor->SendMessage(WM_COMMAND, CHtmlEditFrame::kEditorButton);  // to the design view
    CString shown;
    EXPECT_TRUE(UiPumpUntil([&] { return editor->ReadHtml(shown) && shown.Find("连衣裙") >= 0; }, kEventWaitMs));
    return editor;
  }

  FakeEditorHost host;
  CFrameWnd* owner = nullptr;
};

}  // namespace
}  // namespace descriptiontest

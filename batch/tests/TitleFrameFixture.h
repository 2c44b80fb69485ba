#pragma once
// What the tests of the title and sell-point editor share: the batch editor opened over items
// of the shop, its two title sub-frames ("  标题  " for the titles, "  宝贝卖点  " for the sell
// points), their views found by caption, and a seller's actions on a view: boxes ticked, texts
// typed, buttons clicked (as WM_COMMAND from the control).
#include "batch/BatchUpdateGoodsTitleFrame.h"
#include "batch/BatchUpdateGoodsTitleTabView.h"
#include "batch/tests/BatchFrameFixture.h"
#include "store/GoodsInfo.h"

namespace batchtest {
namespace {

const char* const kModifyTab = "   修改   ";
const char* const kReplaceTab = "   替换   ";
const char* const kZoneReplaceTab = "   部分替换   ";
const char* const kInsertTab = "   部分添加   ";
const char* const kRemoveTab = "   删除   ";
const char* const kZoneRemoveTab = "   部分删除   ";
const char* const kWordsTab = "   删除多个敏感词   ";
const char* const kTitleFrameTabs[] = {kModifyTab, kReplaceTab, kZoneReplaceTab, kInsertTab,
                                       kRemoveTab, kZoneRemoveTab, kWordsTab};

class TitleFrameTest : public BatchFrameTest {
 public:
  // The sub-frame of the target: 0 titles, 1 sell points.
  CBatchUpdateGoodsTitleFrame* TitleFrame(int target) {
    return dynamic_cast<CBatchUpdateGoodsTitleFrame*>(TabWindow(target ? "  宝贝卖点  " : "  标题  "));
  }
  CBatchUpdateGoodsTitleTabView* View(int target, const char* caption) {
    CBatchUpdateGoodsTitleFrame* sub = TitleFrame(target);
    if (!sub) return nullptr;
    CXTPTabControl& tabs = sub->GetTabCtrl();
    for (int i = 0; i < tabs.GetItemCount(); ++i)
      if (tabs.GetItem(i)->GetCaption() == caption)
        return reinterpret_cast<CBatchUpdateGoodsTitleTabView*>(tabs.GetItem(i)->GetData());
    return nullptr;
  }
  // Shows the sub-frame of the target in the editor and the view's tab in it.
  void Show(int target, CWnd* view) {
    CXTPTabControl& outer = frame->GetTabCtrl();
    outer.SetCurSel(outer.FindItem(TitleFrame(target)->m_hWnd)->GetIndex());
    CXTPTabControl& inner = TitleFrame(target)->GetTabCtrl();
    inner.SetCurSel(inner.FindItem(view->m_hWnd)->GetIndex());
  }
  // Every box and radio of the view unticked and every text box emptied, then the view's own
  // defaults as a new view has them.
  static void Reset(CBatchUpdateGoodsTitleTabView* view) {
    for (HWND child = ::GetWindow(view->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      char name[32] = "";
      ::GetClassName(child, name, sizeof(name));
      if (std::string(name) == "Button") ::SendMessage(child, BM_SETCHECK, BST_UNCHECKED, 0);
      if (std::string(name) == "Edit") ::SetWindowText(child, "");
    }
    view->OnInitialUpdate();
  }
  // A click on the control, as its parent hears it.
  static void Press(CWnd* view, int id) {
    ::SendMessage(view->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(view->m_hWnd, id)));
  }
  // A box ticked or cleared by a click: its state first, then its notification.
  static void Tick(CWnd* view, int id, bool on) {
    view->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
    Press(view, id);
  }
  static bool Enabled(CWnd* view, int id) {
    CWnd* control = view->GetDlgItem(id);
    return control && control->IsWindowEnabled();
  }
  static std::string Text(CWnd* view, int id) {
    CString text;
    view->GetDlgItemText(id, text);
    return text.GetString();
  }
};

}  // namespace
}  // namespace batchtest

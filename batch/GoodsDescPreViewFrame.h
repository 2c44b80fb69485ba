#pragma once
// The preview window of the recommendation-template dialog, "宝贝推荐预览": the titles of the
// dialog's records in a sorted list on the left, the description of the selected one on the
// right as it stands (not wrapped; its pictures show, its scripts do not run). The splitter
// between them is subclassed so that the list's notices reach the frame. The window deletes
// itself when it is closed; it is owned by the dialog and closes with it.

#include "platform/base/Collections.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SplitterWnd.h"

class CGoodsInfo;
class CHtmlBrowse;

class CGoodsDescPreViewFrame : public CFrameWnd {
 public:
  CGoodsDescPreViewFrame();
  ~CGoodsDescPreViewFrame() override;

  // Empties the list and the view, then lists the title of every record (empty slots skipped)
  // with the record as its item data. The records must outlive the list's use of them.
  void FillList(const CArray<CGoodsInfo*>& records);

  CListBox* GetList() const { return m_pList; }
  CHtmlBrowse* GetBrowse() const { return m_pBrowse; }

  BOOL DestroyWindow() override;

  DECLARE_DYNCREATE(CGoodsDescPreViewFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnSelChange();
  void OnDestroy();

 private:
  static LRESULT SplitterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC m_oldSplitterProc = nullptr;
  CXTPSplitterWnd m_splitter;
  CListBox* m_pList = nullptr;
  CHtmlBrowse* m_pBrowse = nullptr;
};

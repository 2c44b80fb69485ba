#pragma once
// Dialog 241 "批量宝贝修改推荐模板": puts the recommendation templates chosen in its hosted
// template view into the descriptions of the items ticked in an item list, replaces them there
// or removes them; previews the results, saves them and starts their upload.
//
// Every preview and every save starts again from the descriptions as read when the dialog
// opened (kept in each record's errormemo), so runs never pile up. A record the templates
// leave unchanged keeps the edit state it was read with: pending local edits stay pending.

#include <vector>

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CBatchUpdateGoodsCommendModeView;
class CGoodsDescPreViewFrame;
class CGoodsInfo;

#define IDD_UPDATE_GOODS_DESC 241
#define IDC_UPDATE_DESC_SAVE 1483
#define IDC_UPDATE_DESC_PREVIEW 1484
#define IDC_UPDATE_DESC_UPLOAD 1009
#define IDC_UPDATE_DESC_PROGRESS 1668
#define IDC_UPDATE_DESC_VIEW 59648

class CUpdateGoodsDescDlg : public CDialog {
 public:
  explicit CUpdateGoodsDescDlg(CWnd* pParent = nullptr);
  ~CUpdateGoodsDescDlg() override;

  // Reads title, number, description, state and edit state of each item of the marketplace
  // lists, one slot per number in the order given (an item that cannot be read leaves its
  // slot empty). The number of item numbers given.
  int LoadSelectedItems(const CArray<CGoodsNumIID>& numIids);
  // Runs the view's options over every record from its description as read: the number of
  // records changed, -1 without a view or when the view refuses its options.
  int ApplyTemplate();

  CBatchUpdateGoodsCommendModeView* GetView() const { return m_pView; }
  const CArray<CGoodsInfo*>& GetRecords() const { return m_records; }
  // The preview window opened last (NULL when none is open).
  CGoodsDescPreViewFrame* GetLastPreview() const;

 protected:
  BOOL OnInitDialog() override;
  void OnPreview();
  void OnSave();
  void OnUpload();
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  CBatchUpdateGoodsCommendModeView* m_pView = nullptr;
  CArray<CGoodsInfo*> m_records;
  std::vector<int> m_readEditStates;  // by slot
  CProgressCtrl m_progress;
  HWND m_hLastPreview = nullptr;
};

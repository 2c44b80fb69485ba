#pragma once
// CSellerCatDlg: dialog 236 "店内自定义分类选择框", the drop-down in which the seller ticks the
// shop's own categories. The caller presets the ticked categories and the screen rectangle of
// the button that opens it; on "确定" it hands back the ticked leaves. Both lists are in the
// seller_cids form: every cid behind a comma, then one more comma; empty for none.
#include "foundation/windows/WFCTreeCtrl.h"
#include "platform/ui/Dialog.h"

#define IDD_SELLERCATDLG 236
#define IDC_SELLERCAT_TREE 1670
#define SELLERCAT_PRESET_TIMER 1

class CSellerCatDlg : public CDialog {
 public:
  explicit CSellerCatDlg(CWnd* pParent = nullptr);

  // Before DoModal: the categories ticked at first, and the opening button (screen).
  void SetSelectedCids(const char* cids) { m_strSelectedCids = cids ? cids : ""; }
  void SetPlacementRect(const RECT& rect) { m_rcPlacement = rect; }
  // After IDOK: the ticked leaves. After a cancel: the preset as it was.
  CString GetSelectedCids() const { return m_strSelectedCids; }
  CWFCTreeCtrl& GetTree() { return m_tree; }

  BOOL OnInitDialog() override;
  void OnOK() override;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnTimer(UINT_PTR nIDEvent);
  LRESULT OnTreeCheck(WPARAM wParam, LPARAM lParam);
  // Ticks the first node (depth first from the root items) of every non-zero cid of the preset.
  void ApplyPreset();

 private:
  CWFCTreeCtrl m_tree;
  CString m_strSelectedCids;
  CRect m_rcPlacement;
};

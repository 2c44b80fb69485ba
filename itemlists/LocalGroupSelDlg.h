#pragma once
// CLocalGroupSelDlg: picks one of the seller's local item groups; a double-click on a group
// without sub-groups chooses it. It has no buttons: closing it otherwise chooses nothing.
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#define IDD_LOCAL_GROUP_SEL 235
#define IDC_LOCAL_GROUP_TREE 1669

class CLocalGroupSelDlg : public CDialog {
 public:
  explicit CLocalGroupSelDlg(CWnd* pParent = nullptr);

  // The cid of the chosen group; 0 until one is chosen.
  int GetGroupId() const { return m_groupId; }

  BOOL OnInitDialog() override;
  CTreeCtrl& GetTree() { return m_tree; }

  DECLARE_MESSAGE_MAP()

 protected:
  void OnTreeDblClk(NMHDR* hdr, LRESULT* result);

 private:
  CTreeCtrl m_tree;
  int m_groupId = 0;
};

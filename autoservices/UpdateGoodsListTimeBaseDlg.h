#pragma once
// The list-time dialog (240): it spreads the chosen items' list times over the checked slots
// of a weekly plan, day after day from a start date, shows the placement as a preview and
// applies it on "保存". The plan editor sits in it; while the editor holds unsaved changes
// the preview and the save are disabled. What applying an item does is the subclass's.

#include <cstdint>

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/Dialog.h"

class CGoodsInfo;
class CPlanTimeDlg;

#define IDD_LISTTIME_DLG 240
#define IDC_LISTTIME_SAVE 1483
#define IDC_LISTTIME_PLACEHOLDER 1481
#define IDC_LISTTIME_START_DATE 1482
#define IDC_LISTTIME_PREVIEW 1008
#define IDC_LISTTIME_PREVIEW_LIST 1469
#define IDC_LISTTIME_UPLOAD 1662

class CUpdateGoodsListTimeBaseDlg : public CDialog {
 public:
  CUpdateGoodsListTimeBaseDlg(int planType, CWnd* parent);
  ~CUpdateGoodsListTimeBaseDlg() override;

  // The items to place, in this order, and the item_state of their records; before DoModal.
  void SetGoods(const CArray<CGoodsNumIID>& items, int itemState);
  // Places the items on the steps of the plan's checked slots from dayStart (a local
  // midnight) on, the first day from firstDayOffset seconds after midnight, weekday that of
  // the first day (0 Sunday); applies each placed item or adds its preview line. The number
  // placed.
  int DistributeListTimes(const CArray<CGoodsNumIID>& items, int64_t dayStart, uint32_t firstDayOffset, int weekday,
                          BOOL apply);
  // The same from the picker's start date: today from the present moment, a later date from
  // its midnight; 0 (with a message) for a missing or past date.
  int ReadStartAndDistribute(BOOL apply);

  int GetPlanType() const { return m_nPlanType; }
  int GetItemState() const { return m_nItemState; }
  const CArray<CGoodsNumIID>& GetItems() const { return m_items; }
  CPlanTimeDlg* GetPlanEditor() const { return m_pPlanDlg; }

  DECLARE_MESSAGE_MAP()

 protected:
  // Applies one placed item (its number, approve_status "onsale", list_time, edit_state 8).
  virtual void PlaceItem(CGoodsInfo& record) = 0;
  // After a save that placed at least one item.
  virtual void OnPlanApplied() = 0;

  BOOL OnInitDialog() override;
  // Enter presses the default button, "保存".
  void OnOK() override { OnSave(); }
  void OnPreview();
  void OnSave();
  LRESULT OnPlanStateMsg(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

 private:
  // The preview's text of a placed item.
  CString PreviewLine(const CString& listTime, const CGoodsNumIID& item) const;

  int m_nPlanType;
  CPlanTimeDlg* m_pPlanDlg = nullptr;
  CArray<CGoodsNumIID> m_items;
  int m_nItemState = 0;
};

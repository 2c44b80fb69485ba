#pragma once
// The editor of a weekly plan (child dialog 239 of the list-time dialog): the day's start and
// end, the slot length and the default minutes and items per step above the plan grid, and
// the buttons that save the plan, restore the default plan and work out the minutes per step
// that spread the items to plan over seven days. Every change that leaves the stored plan
// behind the editor tells the notify window 2025 with wParam 0; saving and restoring tell it
// 2025 with wParam 1.

#include "autoservices/PlanTimeReport.h"
#include "platform/ui/Dialog.h"

#define IDD_PLANTIME_DLG 239
#define IDC_PLANTIME_DAY_START 1450
#define IDC_PLANTIME_DAY_END 1451
#define IDC_PLANTIME_SLOT_LENGTH 1452
#define IDC_PLANTIME_MINUTES 1548
#define IDC_PLANTIME_ITEMS 1562
#define IDC_PLANTIME_SAVE 1479
#define IDC_PLANTIME_DEFAULT 1480
#define IDC_PLANTIME_SPREAD 1682
// To the notify window: wParam 1 the stored plan equals the editor, 0 it holds unsaved changes.
#define WM_PLANTIME_STATE 2025

class CPlanTimeDlg : public CDialog {
 public:
  CPlanTimeDlg(int planType, CWnd* notifyWnd);
  ~CPlanTimeDlg() override;
  // The editor as a child dialog of the parent.
  BOOL Create(CWnd* parent) { return CDialog::Create(IDD_PLANTIME_DLG, parent); }
  // The number of items to plan; "七天内智能均匀分布" shows only when there are some.
  void SetItemCount(int count);
  CPlanTimeReport* GetReport() const { return m_pReport; }

  // Keys go to the dialog that holds the editor (its default button, its cancel).
  BOOL PreTranslateMessage(MSG* pMsg) override { return FALSE; }

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void OnRangeChanged();
  void OnMinutesChanged();
  void OnItemsChanged();
  LRESULT OnCellChanged(WPARAM wParam, LPARAM lParam);
  void OnSavePlan();
  void OnDefaultPlan();
  // The minutes per step that spread the items over the checked slots of seven days.
  void OnSpread();
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();

 private:
  void FillHours(int id, int first, int last, int selected);
  void AddEntry(int id, const char* text, int data);
  void SelectEntry(int id, int index);
  // The selected entry's data; 0 without a selection.
  int SelectedData(int id) const;
  int ValueOf(int id) const { return static_cast<int>(GetDlgItemInt(id, nullptr, TRUE)); }
  void TellState(BOOL saved);
  void WriteDefaultPlan();

  int m_nPlanType;
  CWnd* m_pNotifyWnd;
  CPlanTimeReport* m_pReport = nullptr;
  BOOL m_bInitialized = FALSE;
  int m_nItemCount = 0;
};

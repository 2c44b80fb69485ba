/*
 * Edits a plan of time slots: combo boxes choose the day's range and the slot length, two edits
 * set the minutes and items per step, and a CPlanTimeReport grid holds the slots themselves. Input
 * goes through handlers that update the grid and then tell the notify window, by
 * WM_PLANTIME_STATE, that the plan is unsaved; saving or restoring the default reports it saved.
 * The handlers stay idle until OnInitDialog has created the grid and filled the controls.
 */
#include "autoservices/PlanTimeDlg.h"

#include <algorithm>
#include <cstdint>


namespace {

// There is no CBS_SORT, so entries stay in the order they are added. The selection by index
// throughout this dialog depends on that.
const DWORD kPlanTimeCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;
const DWORD kPlanTimeEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
const DWORD kPlanTimeButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;

const DialogItemTemplate kPlanTimeDlgItems[] = {
    {"Static", "起始时间:", -1, 7, 10, 38, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_PLANTIME_DAY_START, 46, 8, 46, 200, kPlanTimeCombo, 0},
    {"Static", "终止时间:", -1, 104, 10, 38, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_PLANTIME_DAY_END, 143, 8, 46, 200, kPlanTimeCombo, 0},
    {"Static", "时间段长度:", -1, 201, 10, 46, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_PLANTIME_SLOT_LENGTH, 248, 8, 60, 200, kPlanTimeCombo, 0},
    {"Static", "默认任务周期(分钟/次):", -1, 7, 28, 92, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_PLANTIME_MINUTES, 100, 26, 40, 12, kPlanTimeEdit, 0},
    {"Static", "默认每次执行商品个数:", -1, 152, 28, 88, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_PLANTIME_ITEMS, 242, 26, 40, 12, kPlanTimeEdit, 0},
    {"Static", "", IDC_PLANTIME_GRID, 7, 44, 426, 160, WS_VISIBLE | WS_BORDER, 0},
    {"Button", "七天内智能均匀分布", IDC_PLANTIME_SPREAD, 34, 210, 80, 14, kPlanTimeButton, 0},
    {"Button", "恢复默认计划", IDC_PLANTIME_DEFAULT, 308, 210, 54, 14, kPlanTimeButton, 0},
    {"Button", "保存计划配置", IDC_PLANTIME_SAVE, 368, 210, 54, 14, kPlanTimeButton, 0},
};
const DialogTemplate kPlanTimeDlgTemplate = {
    IDD_PLANTIME_DLG, WS_CHILD | DS_SETFONT, 0, 0, 0, 440, 230, nullptr, "MS Shell Dlg", 9,
    kPlanTimeDlgItems, static_cast<int>(sizeof kPlanTimeDlgItems / sizeof kPlanTimeDlgItems[0])};
REGISTER_DIALOG_TEMPLATE(kPlanTimeDlgTemplate);

// The default plan: a slot from start to end (seconds after midnight) and whether it is used.
struct DefaultPlanSlot {
  int checked, start, end;
};
// Seconds after midnight: 36000 to 39600 is 10:00 to 11:00. Seven of the slots are checked.
const DefaultPlanSlot kDefaultPlanSlots[13] = {
    {0, 32400, 36000}, {1, 36000, 39600}, {1, 39600, 43200}, {0, 43200, 46800}, {0, 46800, 50400},
    {1, 50400, 54000}, {1, 54000, 57600}, {1, 57600, 61200}, {0, 61200, 64800}, {0, 68400, 72000},
    {0, 72000, 75600}, {1, 75600, 79200}, {1, 79200, 82800}};

}  // namespace

BEGIN_MESSAGE_MAP(CPlanTimeDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_PLANTIME_DAY_START, OnRangeChanged)
  ON_CBN_SELCHANGE(IDC_PLANTIME_DAY_END, OnRangeChanged)
  ON_CBN_SELCHANGE(IDC_PLANTIME_SLOT_LENGTH, OnRangeChanged)
  ON_EN_CHANGE(IDC_PLANTIME_MINUTES, OnMinutesChanged)
  ON_EN_CHANGE(IDC_PLANTIME_ITEMS, OnItemsChanged)
  ON_MESSAGE(WM_PLANTIME_CELL_CHANGED, OnCellChanged)
  ON_BN_CLICKED(IDC_PLANTIME_SAVE, OnSavePlan)
  ON_BN_CLICKED(IDC_PLANTIME_DEFAULT, OnDefaultPlan)
  ON_BN_CLICKED(IDC_PLANTIME_SPREAD, OnSpread)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPlanTimeDlg::CPlanTimeDlg(int planType, CWnd* notifyWnd)
    : CDialog(IDD_PLANTIME_DLG), m_nPlanType(planType), m_pNotifyWnd(notifyWnd) {}

CPlanTimeDlg::~CPlanTimeDlg() {
  // The window goes while the whole object still handles its destruction.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  // After a normal destruction OnDestroy has already freed the grid and cleared the pointer, so
  // this deletes null, which does nothing.
  delete m_pReport;
}

BOOL CPlanTimeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWnd* placeholder = GetDlgItem(IDC_PLANTIME_GRID);
  CRect rect(0, 0, 0, 0);
  if (placeholder) {
    // The static control only lends its rectangle to the grid. The grid is created with the same
    // id, so it is reached through m_pReport and not by GetDlgItem.
    placeholder->ShowWindow(SW_HIDE);
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
  }
  m_pReport = new CPlanTimeReport;
  m_pReport->Create(m_nPlanType, rect, this, IDC_PLANTIME_GRID);
  // The plan must be loaded before the controls are filled, because their initial values are read
  // from the report.
  m_pReport->LoadPlan();
  FillHours(IDC_PLANTIME_DAY_START, 0, 23, m_pReport->GetDayStart() / 3600);
  // The end list starts at hour 1, so the index is one less than the hour: 82800 / 3600 - 1 = 22,
  // the entry for 23. The start list begins at 0, where index and hour agree.
  FillHours(IDC_PLANTIME_DAY_END, 1, 24, m_pReport->GetDayEnd() / 3600 - 1);
  AddEntry(IDC_PLANTIME_SLOT_LENGTH, "半个小时", 1800);
  for (int hours = 1; hours <= 24; ++hours) {
    CString text;
    text.Format("%d个小时", hours);
    AddEntry(IDC_PLANTIME_SLOT_LENGTH, text, hours * 3600);
  }
  // Integer division picks the entry: 1800 gives 0, the half hour added first, and 7200 gives 2,
  // two hours.
  SelectEntry(IDC_PLANTIME_SLOT_LENGTH, m_pReport->GetSlotLength() / 3600);
  SetDlgItemInt(IDC_PLANTIME_MINUTES, UINT(m_pReport->GetMinutesPerStep()), TRUE);
  SetDlgItemInt(IDC_PLANTIME_ITEMS, UINT(m_pReport->GetItemsPerStep()), TRUE);
  // Set only now, because filling the edits above sends change notifications that would otherwise
  // overwrite the loaded plan and report it unsaved.
  m_bInitialized = TRUE;
  if (CWnd* spread = GetDlgItem(IDC_PLANTIME_SPREAD)) spread->ShowWindow(SW_HIDE);
  return TRUE;
}

void CPlanTimeDlg::FillHours(int id, int first, int last, int selected) {
  for (int hour = first; hour <= last; ++hour) {
    CString text;
    text.Format("%d点", hour);
    AddEntry(id, text, hour * 3600);
  }
  SelectEntry(id, selected);
}

void CPlanTimeDlg::AddEntry(int id, const char* text, int data) {
  LRESULT index = SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // CB_ADDSTRING returns a negative value on failure; the seconds are attached only to an entry
  // that exists.
  if (index >= 0) SendDlgItemMessage(id, CB_SETITEMDATA, WPARAM(index), data);
}

void CPlanTimeDlg::SelectEntry(int id, int index) { SendDlgItemMessage(id, CB_SETCURSEL, WPARAM(index)); }

// Returns the seconds stored with the chosen entry, or 0 when nothing is selected, a value
// OnSpread treats as nothing to plan.
int CPlanTimeDlg::SelectedData(int id) const {
  LRESULT index = SendDlgItemMessage(id, CB_GETCURSEL);
  return index < 0 ? 0 : static_cast<int>(SendDlgItemMessage(id, CB_GETITEMDATA, WPARAM(index)));
}

// OnInitDialog hides the spread button whatever the count, so set the count once the window exists
// if the button is to show.
void CPlanTimeDlg::SetItemCount(int count) {
  m_nItemCount = count;
  if (CWnd* spread = GetDlgItem(IDC_PLANTIME_SPREAD)) spread->ShowWindow(count > 0 ? SW_SHOW : SW_HIDE);
}

void CPlanTimeDlg::TellState(BOOL saved) {
  // SendMessage waits for the notify window to handle the state before the handler goes on.
  if (m_pNotifyWnd && m_pNotifyWnd->GetSafeHwnd()) m_pNotifyWnd->SendMessage(WM_PLANTIME_STATE, saved ? 1 : 0);
}

void CPlanTimeDlg::OnRangeChanged() {
  if (!m_bInitialized) return;
  // Builds the slots anew from all five settings, unlike the two edit handlers, which only change
  // a value across the existing slots.
  m_pReport->Generate(SelectedData(IDC_PLANTIME_DAY_START), SelectedData(IDC_PLANTIME_DAY_END),
                      SelectedData(IDC_PLANTIME_SLOT_LENGTH), ValueOf(IDC_PLANTIME_ITEMS), ValueOf(IDC_PLANTIME_MINUTES));
  TellState(FALSE);
}

void CPlanTimeDlg::OnMinutesChanged() {
  if (!m_bInitialized) return;
  m_pReport->SetMinutesPerStepAll(ValueOf(IDC_PLANTIME_MINUTES));
  TellState(FALSE);
}

void CPlanTimeDlg::OnItemsChanged() {
  if (!m_bInitialized) return;
  m_pReport->SetItemsPerStepAll(ValueOf(IDC_PLANTIME_ITEMS));
  TellState(FALSE);
}

LRESULT CPlanTimeDlg::OnCellChanged(WPARAM, LPARAM) {
  if (m_bInitialized) TellState(FALSE);
  return 0;
}

void CPlanTimeDlg::OnSavePlan() {
  m_pReport->SavePlan(SelectedData(IDC_PLANTIME_DAY_START), SelectedData(IDC_PLANTIME_DAY_END),
                      SelectedData(IDC_PLANTIME_SLOT_LENGTH), ValueOf(IDC_PLANTIME_ITEMS), ValueOf(IDC_PLANTIME_MINUTES));
  TellState(TRUE);
}

void CPlanTimeDlg::OnDefaultPlan() {
  // These are indexes, not hours: 9 is 9:00, 22 is 23:00 and 1 is one hour, matching the 32400,
  // 82800 and 3600 in WriteDefaultPlan. CB_SETCURSEL sends no CBN_SELCHANGE, so OnRangeChanged
  // does not run.
  SelectEntry(IDC_PLANTIME_DAY_START, 9);
  SelectEntry(IDC_PLANTIME_DAY_END, 22);
  SelectEntry(IDC_PLANTIME_SLOT_LENGTH, 1);
  SetDlgItemInt(IDC_PLANTIME_MINUTES, 15, TRUE);
  SetDlgItemInt(IDC_PLANTIME_ITEMS, 1, TRUE);
  // Writes the stored plan first, then reloads the grid from it. The saved state has to be told
  // last, since setting the edits above already reported the plan unsaved.
  WriteDefaultPlan();
  m_pReport->LoadPlan();
  TellState(TRUE);
}

void CPlanTimeDlg::WriteDefaultPlan() {
  std::vector<PlanTimeRow> slots;
  for (const DefaultPlanSlot& d : kDefaultPlanSlots)
    slots.push_back({d.checked, d.start, d.end, 1, 15, 15, 15, 15, 15, 15, 15});
  CPlanTimeReport::WritePlan(m_nPlanType, 32400, 82800, 3600, 1, 15, slots);
}

// Spreads the items over the checked time of seven days. With 7 checked slots of 3600 s there are
// 176400 s; 100 items at 1 per step need 100 steps, a gap of 1764 s, so 29 minutes.
void CPlanTimeDlg::OnSpread() {
  // Unsigned throughout, as the plan's seconds are.
  const uint64_t length = static_cast<uint32_t>(SelectedData(IDC_PLANTIME_SLOT_LENGTH));
  const uint32_t perStep = static_cast<uint32_t>(ValueOf(IDC_PLANTIME_ITEMS));
  const uint64_t total = length * static_cast<uint32_t>(m_pReport->CountChecked()) * 7;
  if (total == 0 || perStep == 0) return;
  const uint64_t items = static_cast<uint32_t>(m_nItemCount);
  // Rounds up, so a last partial step is counted: 100 items at 3 per step make 34 steps. The sum
  // is 64-bit and cannot wrap.
  const uint64_t steps = (items + perStep - 1) / perStep;
  if (steps == 0) return;  // nothing to plan
  const uint64_t gap = total / steps;
  // A gap is capped at the slot length. With those 34 steps it would be 5188 s, so one-hour slots
  // get 60 minutes.
  const int minutes = static_cast<int>(std::min(gap, length) / 60);
  m_pReport->SetMinutesPerStepAll(minutes);
  SetDlgItemInt(IDC_PLANTIME_MINUTES, UINT(minutes), TRUE);
  TellState(FALSE);
}

void CPlanTimeDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // Sizing can happen before the grid is created or after it is gone.
  if (!m_pReport || !m_pReport->GetSafeHwnd()) return;
  CRect grid;
  m_pReport->GetWindowRect(&grid);
  ScreenToClient(&grid);
  // Keeps 30 pixels free below the grid for the buttons, which sit 25 above the bottom edge;
  // std::max prevents a negative height in a very low window.
  m_pReport->MoveWindow(grid.left, grid.top, grid.Width(), std::max(0, cy - 30 - int(grid.top)));
  const struct {
    int id, x;
  } buttons[] = {{IDC_PLANTIME_SPREAD, 60}, {IDC_PLANTIME_SAVE, cx - 120}, {IDC_PLANTIME_DEFAULT, cx - 220}};
  for (const auto& b : buttons)
    if (CWnd* button = GetDlgItem(b.id)) button->SetWindowPos(nullptr, b.x, cy - 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CPlanTimeDlg::OnDestroy() {
  if (m_pReport) {
    if (m_pReport->GetSafeHwnd()) m_pReport->DestroyWindow();
    delete m_pReport;
    // Cleared so that the destructor does not delete the grid again and OnSize sees that it is
    // gone.
    m_pReport = nullptr;
  }
  CDialog::OnDestroy();
}

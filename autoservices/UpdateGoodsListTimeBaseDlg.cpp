/*
 * Runs the dialog that spreads a set of items over the slots of a weekly plan from a chosen start
 * date. OnInitDialog puts a CPlanTimeDlg where the placeholder stood, and its state messages
 * enable preview and save only while the stored plan matches the editor, since the placing reads
 * the stored plan. Both buttons go through ReadStartAndDistribute to DistributeListTimes, which
 * fills the preview list or passes records to PlaceItem. SetGoods has to come before the dialog is
 * initialized, because OnInitDialog uses the item count and state.
 */
#include "autoservices/UpdateGoodsListTimeBaseDlg.h"

#include <algorithm>
#include <vector>

#include "autoservices/PlanTimeDlg.h"
#include "autoservices/PlanTimeReport.h"
#include "autoservices/ServiceClock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "store/GoodsInfo.h"

namespace {

const DWORD kListTimeButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;

// The preview list starts at 261, the dialog's own height, so it lies below the client area until
// OnPreview enlarges the window.
const DialogItemTemplate kListTimeDlgItems[] = {
    {"Static", "", IDC_LISTTIME_PLACEHOLDER, 0, 0, 440, 230, WS_VISIBLE, 0},
    {"Static", "批量上架起始日期:", -1, 7, 240, 72, 8, WS_VISIBLE, 0},
    {DATETIMEPICK_CLASS, "", IDC_LISTTIME_START_DATE, 80, 237, 100, 14, DTS_LONGDATEFORMAT | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "预览计划", IDC_LISTTIME_PREVIEW, 190, 236, 56, 15, kListTimeButton, 0},
    {"Button", "保存", IDC_LISTTIME_SAVE, 252, 236, 56, 15, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "上传数据到淘宝网", IDC_LISTTIME_UPLOAD, 314, 236, 80, 15, kListTimeButton, 0},
    {"ListBox", "", IDC_LISTTIME_PREVIEW_LIST, 7, 261, 426, 20,
     LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kListTimeDlgTemplate = {
    IDD_LISTTIME_DLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 440, 261,
    "批量均匀上架计划", "MS Shell Dlg", 9, kListTimeDlgItems,
    static_cast<int>(sizeof kListTimeDlgItems / sizeof kListTimeDlgItems[0])};
REGISTER_DIALOG_TEMPLATE(kListTimeDlgTemplate);

// Fields left at zero fail here; 1601 is the first year a SYSTEMTIME covers.
bool IsPlausibleDate(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 && st.wDay <= 31;
}

}  // namespace

BEGIN_MESSAGE_MAP(CUpdateGoodsListTimeBaseDlg, CDialog)
  ON_BN_CLICKED(IDC_LISTTIME_PREVIEW, OnPreview)
  ON_BN_CLICKED(IDC_LISTTIME_SAVE, OnSave)
  ON_MESSAGE(WM_PLANTIME_STATE, OnPlanStateMsg)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CUpdateGoodsListTimeBaseDlg::CUpdateGoodsListTimeBaseDlg(int planType, CWnd* parent)
    : CDialog(IDD_LISTTIME_DLG, parent), m_nPlanType(planType) {}

CUpdateGoodsListTimeBaseDlg::~CUpdateGoodsListTimeBaseDlg() {
  // The window goes while the whole object still handles its destruction.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  // Null if the window was destroyed before, as OnDestroy deletes the editor and clears the
  // pointer.
  delete m_pPlanDlg;
}

void CUpdateGoodsListTimeBaseDlg::SetGoods(const CArray<CGoodsNumIID>& items, int itemState) {
  m_items.Copy(items);
  m_nItemState = itemState;
}

BOOL CUpdateGoodsListTimeBaseDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* list = GetDlgItem(IDC_LISTTIME_PREVIEW_LIST)) list->ShowWindow(SW_HIDE);
  SYSTEMTIME now = ServiceLocalTime(ServiceNow());
  SendDlgItemMessage(IDC_LISTTIME_START_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&now));

  CRect rect(0, 0, 0, 0);
  if (CWnd* placeholder = GetDlgItem(IDC_LISTTIME_PLACEHOLDER)) {
    // The placeholder's rectangle is taken in screen coordinates and converted, as MoveWindow
    // places a child in its parent's client area. It has to be read before the placeholder is
    // destroyed.
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    placeholder->DestroyWindow();
  }
  // The dialog passes itself as the notify window, so WM_PLANTIME_STATE arrives in OnPlanStateMsg.
  m_pPlanDlg = new CPlanTimeDlg(m_nPlanType, this);
  if (m_pPlanDlg->Create(this)) {
    m_pPlanDlg->MoveWindow(&rect);
    m_pPlanDlg->ShowWindow(SW_SHOW);
    m_pPlanDlg->SetItemCount(static_cast<int>(m_items.GetSize()));
  }
  if (CWnd* upload = GetDlgItem(IDC_LISTTIME_UPLOAD)) {
    upload->EnableWindow(FALSE);
    upload->ShowWindow(m_nItemState > 15 ? SW_SHOW : SW_HIDE);
  }
  return TRUE;
}

LRESULT CUpdateGoodsListTimeBaseDlg::OnPlanStateMsg(WPARAM wParam, LPARAM) {
  for (int id : {IDC_LISTTIME_PREVIEW, IDC_LISTTIME_SAVE})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(wParam == 1);
  return 0;
}

void CUpdateGoodsListTimeBaseDlg::OnPreview() {
  CWnd* list = GetDlgItem(IDC_LISTTIME_PREVIEW_LIST);
  // The window grows only while the list is still hidden; later previews just refill it.
  if (list && !(list->GetStyle() & WS_VISIBLE)) {
    CRect client;
    GetClientRect(&client);
    SetWindowPos(nullptr, 0, 0, client.Width() + 5, client.Height() + 200, SWP_NOMOVE | SWP_NOZORDER);
    // Below the row of the start date and the buttons.
    CRect row;
    GetDlgItem(IDC_LISTTIME_SAVE)->GetWindowRect(&row);
    ScreenToClient(&row);
    CRect grown;
    // Measured again, because SetWindowPos takes the outer size and the client area comes out
    // smaller.
    GetClientRect(&grown);
    list->MoveWindow(10, row.bottom + 6, std::max(0, int(grown.Width()) - 20), 180);
    list->ShowWindow(SW_SHOW);
  }
  ReadStartAndDistribute(FALSE);
}

void CUpdateGoodsListTimeBaseDlg::OnSave() {
  // A result of 0 covers a refused date, an empty item set and a plan without a usable slot;
  // OnPlanApplied then stays uncalled.
  if (ReadStartAndDistribute(TRUE) > 0) OnPlanApplied();
}

int CUpdateGoodsListTimeBaseDlg::ReadStartAndDistribute(BOOL apply) {
  SYSTEMTIME picked{};
  HWND picker = ::GetDlgItem(m_hWnd, IDC_LISTTIME_START_DATE);
  if (!picker || ::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&picked)) != GDT_VALID ||
      !IsPlausibleDate(picked)) {
    MessageBox("请输入上架起始时间", nullptr, MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  SYSTEMTIME midnight = picked;
  midnight.wHour = midnight.wMinute = midnight.wSecond = midnight.wMilliseconds = 0;
  const int64_t startDay = ServiceTimeOf(midnight);
  const int weekday = ServiceLocalTime(startDay).wDayOfWeek;
  const int64_t now = ServiceNow();
  const int64_t today = ServiceLocalMidnight(now);
  // For today the seconds since midnight go along, so that slots already past are left out: at
  // 14:20 the offset is 51600. A later day starts with offset 0.
  if (startDay == today) return DistributeListTimes(m_items, today, static_cast<uint32_t>(now - today), weekday, apply);
  // Today has returned above, so whatever time of day the picker carries, this refuses just the
  // days before today.
  if (now > ServiceTimeOf(picked)) {
    MessageBox("指定的起始日期小于当前日期，请重新指定", nullptr, MB_OK);
    return 0;
  }
  return DistributeListTimes(m_items, startDay, 0, weekday, apply);
}

CString CUpdateGoodsListTimeBaseDlg::PreviewLine(const CString& listTime, const CGoodsNumIID& item) const {
  const char* format = m_nPlanType == 2   ? "设定上架时间为:%s  宝贝编号:%s"
                       : m_nPlanType == 3 ? "调整上架时间为:%s  宝贝编号:%s"
                                          : nullptr;
  // Plan types other than 2 and 3 have no format, and a null one must not reach Format.
  if (!format) return "无该类型操作";
  CString line;
  line.Format(format, listTime.GetString(), item.ToString().GetString());
  return line;
}

// Walks the days from dayStart and, within a day, the checked slots in stored order, until the
// items run out or a whole week places none. A slot 09:00-10:00 with 2 items every 15 minutes
// takes 2 at 09:00, 09:15, 09:30 and 09:45, so 20 items fill three days with 8, 8 and 4. The
// result is the number placed, which may be below the total.
int CUpdateGoodsListTimeBaseDlg::DistributeListTimes(const CArray<CGoodsNumIID>& items, int64_t dayStart,
                                                     uint32_t firstDayOffset, int weekday, BOOL apply) {
  if (!apply) SendDlgItemMessage(IDC_LISTTIME_PREVIEW_LIST, LB_RESETCONTENT);
  const std::vector<PlanTimeRow> slots = CPlanTimeReport::ReadSlots(m_nPlanType);
  const int total = static_cast<int>(items.GetSize());
  int placed = 0;
  bool started = false;
  bool going = total > 0;
  uint32_t cursor = firstDayOffset;
  // Brings any weekday into 0 to 6; the remainder of a negative number is negative in C++, so -1
  // needs the added 7 to become 6.
  const int firstWeekday = ((weekday % 7) + 7) % 7;
  // Handles items[placed], so it may run only while placed is below total; it clears going with
  // the last item, and the loops around it test that before the next call. Preview and saving
  // share the record built here and so show and apply the same times.
  auto place = [&](int64_t when) {
    CGoodsInfo record;
    record.num_iid = items[placed];
    record.approve_status = "onsale";
    record.list_time = FormatServiceTime(when);
    record.edit_state = 8;
    if (apply)
      PlaceItem(record);
    else
      SendDlgItemMessage(IDC_LISTTIME_PREVIEW_LIST, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(PreviewLine(record.list_time, record.num_iid).GetString()));
    if (++placed >= total) going = false;
  };
  while (placed < total && going) {
    // Six of a week's seven days are open from midnight, so a week that places nothing has no
    // usable slot, and further weeks would loop without end.
    const int mark = placed;
    for (int day = 0; day < 7 && going; ++day) {
      for (const PlanTimeRow& slot : slots) {
        if (!going) break;
        if (slot[PLANTIME_CHECKED] != 1) continue;
        uint32_t start = static_cast<uint32_t>(slot[PLANTIME_START]);
        const uint32_t end = static_cast<uint32_t>(slot[PLANTIME_END]);
        // With the cursor at 34200 (09:30), a slot 08:00-09:00 is passed over and 09:00-10:00
        // begins at 34200; the slots after it keep their own start.
        if (!started) {
          // The first slot still open begins at the present moment.
          if (start >= cursor)
            started = true;
          else if (cursor < end) {
            start = cursor;
            started = true;
          } else {
            continue;
          }
        }
        // A slot that takes no item per step places nothing (it would never end the placing);
        // minutes below 0 count as 0.
        const int itemsPerStep = slot[PLANTIME_COUNT];
        if (itemsPerStep < 1) continue;
        // The weekday wraps: from Wednesday (3), day 5 is 8 % 7 = 1, Monday. A step of 0 keeps t
        // at the slot's start, so all remaining items get that one time and the loop ends through
        // going.
        const uint64_t step = static_cast<uint64_t>(std::max(0, slot[PLANTIME_WEEK0 + (firstWeekday + day) % 7])) * 60;
        for (uint64_t t = start; t < end && going; t += step)
          for (int n = 0; n < itemsPerStep && going; ++n) place(dayStart + static_cast<int64_t>(t));
      }
      dayStart += 86400;
      // From the second day on no slot lies behind the present.
      cursor = 0;
    }
    if (placed == mark) break;  // a whole week placed nothing
  }
  return placed;
}

void CUpdateGoodsListTimeBaseDlg::OnDestroy() {
  if (m_pPlanDlg) {
    if (m_pPlanDlg->GetSafeHwnd()) m_pPlanDlg->DestroyWindow();
    delete m_pPlanDlg;
    // Cleared so that the destructor does not delete the editor a second time.
    m_pPlanDlg = nullptr;
  }
  CDialog::OnDestroy();
}

/*
 * Builds the publish-mode tab and carries out its two batch edits. Each apply button checks the
 * selected radio and its inputs, stores the result in the view's members once everything is valid,
 * and then hands the frame a callback with the view as its context; the callback reads those
 * members for the item it is given. Both buttons write the same m_nOperation with different
 * meanings, so a callback must run with the values of its own button. The one-by-one mode also
 * changes the view while it runs, because m_tRunning moves on with each item it schedules.
 */
#include "batch/BatchUpdateGoodsApprovestatusView.h"

#include "batch/BatchNumberOperations.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "foundation/TimeText.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"

namespace {

using PublishView = CBatchUpdateGoodsApprovestatusView;
// An auto radio button clears the others of its WS_GROUP. The template opens one group at the
// first mode radio and another at the first time radio, so the two choices do not disturb each
// other.
constexpr DWORD kPublishViewRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
// The pickers may be cleared (DTS_SHOWNONE): a cleared one holds no time and is refused.
constexpr DWORD kPublishViewDate = DTS_SHORTDATEFORMAT | DTS_SHOWNONE | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kPublishViewTime = DTS_TIMEFORMAT | DTS_SHOWNONE | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kPublishViewUnit = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kPublishViewEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 158.
const DialogItemTemplate kPublishViewItems[] = {
    {"Button", "", 0xFFFF, 4, 2, 340, 62, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Button", "放入仓库", PublishView::kWarehouse, 12, 12, 60, 10, kPublishViewRadio | WS_GROUP, 0},
    {"Button", "设定时间", PublishView::kScheduled, 12, 28, 60, 10, kPublishViewRadio, 0},
    {"Button", "立刻发布", PublishView::kListNow, 12, 44, 60, 10, kPublishViewRadio, 0},
    {"SysDateTimePick32", "", PublishView::kScheduleDate, 76, 26, 70, 13, kPublishViewDate | WS_GROUP, 0},
    {"SysDateTimePick32", "", PublishView::kScheduleTime, 150, 26, 60, 13, kPublishViewTime, 0},
    {"Button", "执行批量修改发布方式", PublishView::kApplyMode, 230, 42, 106, 15, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "", 0xFFFF, 4, 68, 340, 110, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Static", "以下批量操作，只对设定上架时间的商品修改，放入仓库和立刻发布的商品不进行修改。", 0xFFFF, 12, 78, 328, 10,
     SS_LEFT | WS_VISIBLE, 0},
    {"Button", "新的发布日期", PublishView::kNewTime, 12, 94, 62, 10, kPublishViewRadio | WS_GROUP, 0},
    {"Button", "逐个发布", PublishView::kOneByOne, 12, 112, 62, 10, kPublishViewRadio, 0},
    {"Button", "延长发布时间", PublishView::kExtend, 12, 130, 62, 10, kPublishViewRadio, 0},
    {"Button", "缩短发布时间", PublishView::kShorten, 12, 146, 62, 10, kPublishViewRadio, 0},
    {"SysDateTimePick32", "", PublishView::kNewDate, 76, 92, 70, 13, kPublishViewDate | WS_GROUP, 0},
    {"SysDateTimePick32", "", PublishView::kNewTimeOfDay, 150, 92, 60, 13, kPublishViewTime, 0},
    {"Static", "起始日期", 0xFFFF, 76, 112, 34, 10, SS_LEFT | WS_VISIBLE, 0},
    {"SysDateTimePick32", "", PublishView::kStartDate, 112, 110, 70, 13, kPublishViewDate, 0},
    {"SysDateTimePick32", "", PublishView::kStartTime, 186, 110, 60, 13, kPublishViewTime, 0},
    {"Static", "每隔", 0xFFFF, 250, 112, 18, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", PublishView::kInterval, 270, 110, 30, 13, kPublishViewEdit | ES_NUMBER, 0},
    {"ComboBox", "", PublishView::kIntervalUnit, 302, 110, 38, 60, kPublishViewUnit, 0},
    {"Edit", "", PublishView::kExtendAmount, 76, 128, 40, 13, kPublishViewEdit, 0},
    {"ComboBox", "", PublishView::kExtendUnit, 120, 128, 40, 60, kPublishViewUnit, 0},
    {"Edit", "", PublishView::kShortenAmount, 76, 144, 40, 13, kPublishViewEdit, 0},
    {"ComboBox", "", PublishView::kShortenUnit, 120, 144, 40, 60, kPublishViewUnit, 0},
    {"Button", "执行批量修改发布时间", PublishView::kApplyTime, 230, 158, 106, 15, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
     0},
};
const DialogTemplate kPublishViewTemplate = {IDD_BATCH_UPDATE_GOODS_APPROVESTATUS, WS_CHILD | DS_SETFONT, 0, 0, 0, 350, 182,
                                             nullptr, "MS Shell Dlg", 9, kPublishViewItems,
                                             static_cast<int>(sizeof(kPublishViewItems) / sizeof(kPublishViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kPublishViewTemplate);

const int kPublishViewPickers[] = {PublishView::kScheduleDate, PublishView::kScheduleTime, PublishView::kNewDate,
                                   PublishView::kNewTimeOfDay, PublishView::kStartDate, PublishView::kStartTime};
const int kPublishViewUnitCombos[] = {PublishView::kIntervalUnit, PublishView::kExtendUnit, PublishView::kShortenUnit};
// Seconds per unit, in the order in which OnInitialUpdate adds the unit texts (minutes, hours,
// days). ReadStep uses the combo's selection as the index here, so both orders must change
// together.
const int kPublishViewUnitSeconds[3] = {60, 3600, 86400};

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsApprovestatusView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsApprovestatusView, CFormView)
  ON_BN_CLICKED(kApplyMode, OnApplyMode)
  ON_BN_CLICKED(kApplyTime, OnApplyTime)
  ON_BN_CLICKED(kWarehouse, UpdateEnabling)
  ON_BN_CLICKED(kScheduled, UpdateEnabling)
  ON_BN_CLICKED(kListNow, UpdateEnabling)
  ON_BN_CLICKED(kNewTime, UpdateEnabling)
  ON_BN_CLICKED(kOneByOne, UpdateEnabling)
  ON_BN_CLICKED(kExtend, UpdateEnabling)
  ON_BN_CLICKED(kShorten, UpdateEnabling)
END_MESSAGE_MAP()

CBatchUpdateGoodsApprovestatusView::CBatchUpdateGoodsApprovestatusView() : CFormView(IDD_BATCH_UPDATE_GOODS_APPROVESTATUS) {}
CBatchUpdateGoodsApprovestatusView::~CBatchUpdateGoodsApprovestatusView() = default;

// Gives the pickers the present local time and selects minutes in the unit combos. No radio is
// checked here, so the closing UpdateEnabling leaves the dependent inputs disabled until the user
// picks one.
void CBatchUpdateGoodsApprovestatusView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  SYSTEMTIME now{};
  GetLocalTime(&now);
  for (int id : kPublishViewPickers) SendDlgItemMessage(id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&now));
  for (int id : kPublishViewUnitCombos) {
    SendDlgItemMessage(id, CB_RESETCONTENT);
    for (const char* unit : {"分钟", "小时", "天"}) SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
    SendDlgItemMessage(id, CB_SETCURSEL, 0);
  }
  UpdateEnabling();
}

void CBatchUpdateGoodsApprovestatusView::EnableControl(int id, BOOL enable) {
  if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
}

// An auto radio button has already changed its state when its click arrives, so reading the checks
// gives the new choice. The two radio groups are evaluated separately: a click in one leaves the
// inputs of the other as they were.
void CBatchUpdateGoodsApprovestatusView::UpdateEnabling() {
  const BOOL scheduled = IsDlgButtonChecked(kScheduled) == BST_CHECKED;
  EnableControl(kScheduleDate, scheduled);
  EnableControl(kScheduleTime, scheduled);
  const BOOL newTime = IsDlgButtonChecked(kNewTime) == BST_CHECKED;
  const BOOL oneByOne = IsDlgButtonChecked(kOneByOne) == BST_CHECKED;
  const BOOL extend = IsDlgButtonChecked(kExtend) == BST_CHECKED;
  const BOOL shorten = IsDlgButtonChecked(kShorten) == BST_CHECKED;
  EnableControl(kNewDate, newTime);
  EnableControl(kNewTimeOfDay, newTime);
  for (int id : {kStartDate, kStartTime, kInterval, kIntervalUnit}) EnableControl(id, oneByOne);
  EnableControl(kExtendAmount, extend);
  EnableControl(kExtendUnit, extend);
  EnableControl(kShortenAmount, shorten);
  EnableControl(kShortenUnit, shorten);
}

// A cleared picker answers GDT_NONE instead of GDT_VALID; text is then left alone. Each picker
// delivers a full SYSTEMTIME, but only the day of the first and the clock of the second are used:
// 2030-05-01 and 08:30:00 give "2030-05-01 08:30:00".
BOOL CBatchUpdateGoodsApprovestatusView::ReadPickedTime(int datePicker, int timePicker, const char* noDate,
                                                        const char* noTime, CString& text) {
  SYSTEMTIME date{}, time{};
  if (SendDlgItemMessage(datePicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date)) != GDT_VALID) {
    AfxMessageBox(noDate, MB_OK);
    return FALSE;
  }
  if (SendDlgItemMessage(timePicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID) {
    AfxMessageBox(noTime, MB_OK);
    return FALSE;
  }
  // OnApplyTime passes this text to ParseTimeString for the one-by-one run, so the layout must
  // remain one that function reads.
  text.Format("%04d-%02d-%02d %02d:%02d:%02d", date.wYear, date.wMonth, date.wDay, time.wHour, time.wMinute,
              time.wSecond);
  return TRUE;
}

// An amount that reads as 0, as an empty edit does, is refused, and so is a combo without a
// selection (CB_GETCURSEL gives -1). step is written only on success: 3 with the third unit gives
// 3 * 86400 = 259200.
BOOL CBatchUpdateGoodsApprovestatusView::ReadStep(int amountEdit, int unitCombo, const char* badAmount,
                                                  const char* badUnit, int& step) {
  CString typed;
  GetDlgItemText(amountEdit, typed);
  const int amount = IntegerTextToInt(typed);
  if (amount == 0) {
    AfxMessageBox(badAmount, MB_OK);
    return FALSE;
  }
  const int unit = static_cast<int>(SendDlgItemMessage(unitCombo, CB_GETCURSEL));
  if (unit < 0 || unit > 2) {
    AfxMessageBox(badUnit, MB_OK);
    return FALSE;
  }
  step = amount * kPublishViewUnitSeconds[unit];
  return TRUE;
}

// Works on locals until the choice is complete, so a refused input leaves the operation and time
// of the last successful apply in place.
void CBatchUpdateGoodsApprovestatusView::OnApplyMode() {
  CString time;
  int operation = 0;
  if (IsDlgButtonChecked(kWarehouse) == BST_CHECKED) {
    operation = 1;
  } else if (IsDlgButtonChecked(kScheduled) == BST_CHECKED) {
    if (!ReadPickedTime(kScheduleDate, kScheduleTime, "请输入定时发布的日期", "请输入定时发布的时间", time)) return;
    operation = 2;
  } else if (IsDlgButtonChecked(kListNow) == BST_CHECKED) {
    operation = 3;
  } else {
    AfxMessageBox("请选择发布方式", MB_OK);
    return;
  }
  m_nOperation = operation;
  // Only the scheduled mode brings a time; the callback does not read m_strTime for the other two.
  if (operation == 2) m_strTime = time;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyPublishModeToGoods, this);
}

// Like OnApplyMode, returns before any member changes when an input is refused. The one-by-one
// mode is the only one that needs both a time and a step.
void CBatchUpdateGoodsApprovestatusView::OnApplyTime() {
  CString time;
  int operation = 0, step = 0;
  if (IsDlgButtonChecked(kNewTime) == BST_CHECKED) {
    if (!ReadPickedTime(kNewDate, kNewTimeOfDay, "请输入新定时发布的日期", "请输入新定时发布的时间", time)) return;
    operation = 1;
  } else if (IsDlgButtonChecked(kOneByOne) == BST_CHECKED) {
    if (!ReadPickedTime(kStartDate, kStartTime, "请输入递增定时发布的起始日期", "请输入递增定时发布的起始时间", time))
      return;
    if (!ReadStep(kInterval, kIntervalUnit, "逐个发布商品中的时间间隔值输入无效，请重新输入",
                  "逐个发布商品中的时间间隔单位选择无效，请重新选择", step))
      return;
    operation = 2;
  } else if (IsDlgButtonChecked(kExtend) == BST_CHECKED) {
    if (!ReadStep(kExtendAmount, kExtendUnit, "延长商品定时发布时间的延时值输入无效，请重新输入",
                  "延长商品定时发布时间的单位选择无效，请重新选择", step))
      return;
    operation = 3;
  } else if (IsDlgButtonChecked(kShorten) == BST_CHECKED) {
    if (!ReadStep(kShortenAmount, kShortenUnit, "缩短商品定时发布时间的缩短值输入无效，请重新输入",
                  "缩短商品定时发布时间的单位选择无效，请重新选择", step))
      return;
    operation = 4;
  } else {
    AfxMessageBox("请选择修改定时发布时间的方式", MB_OK);
    return;
  }
  m_nOperation = operation;
  m_nStep = step;
  // The later and earlier modes have no time text; they start from each item's own list time, so
  // the old m_strTime may stay.
  if (!time.IsEmpty()) m_strTime = time;
  // Restarts the series at the entered time on every click; otherwise a second apply would go on
  // where the last one ended.
  if (operation == 2) m_tRunning = ParseTimeString(m_strTime);
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyListTimeToGoods, this);
}

BOOL ApplyPublishModeToGoods(CGoodsInfo* goods, void* view) {
  auto* publish = static_cast<CBatchUpdateGoodsApprovestatusView*>(view);
  if (!goods || !publish) return FALSE;
  switch (publish->m_nOperation) {
    case 1:
      // The list time stays with an item put into the warehouse. ApplyListTimeToGoods still passes
      // over it because of its status.
      if (goods->approve_status == "instock") return FALSE;
      goods->approve_status = "instock";
      return TRUE;
    case 2:
      goods->approve_status = "onsale";
      goods->list_time = publish->m_strTime;
      return TRUE;
    case 3:
      // An item on sale that has a list time is still waiting to be listed, so it counts as
      // unchanged only when the time is empty as well.
      if (goods->approve_status == "onsale" && goods->list_time.IsEmpty()) return FALSE;
      goods->approve_status = "onsale";
      goods->list_time.Empty();
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL ApplyListTimeToGoods(CGoodsInfo* goods, void* view) {
  auto* publish = static_cast<CBatchUpdateGoodsApprovestatusView*>(view);
  if (!goods || !publish) return FALSE;
  // An item on sale without a list time is listed at once and has no time to move, so it is left
  // out like the warehouse items.
  if (goods->approve_status != "onsale" || goods->list_time.IsEmpty()) return FALSE;
  switch (publish->m_nOperation) {
    case 1:
      goods->approve_status = "onsale";
      goods->list_time = publish->m_strTime;
      return TRUE;
    case 2:
      // Written before the step is added, so the first scheduled item gets the start time itself.
      // From 10:00:00 with a step of 1800, three scheduled items get 10:00:00, 10:30:00 and
      // 11:00:00. Items refused above return before this point and use up no slot.
      goods->list_time = FormatTime(static_cast<uint32_t>(publish->m_tRunning));
      publish->m_tRunning += publish->m_nStep;
      return TRUE;
    case 3:
      // Counts from the item's own time, so the gaps between items remain: with a step of 3600,
      // 10:00:00 becomes 11:00:00. Applying again moves it by another step.
      goods->list_time = FormatTime(static_cast<uint32_t>(ParseTimeString(goods->list_time) + publish->m_nStep));
      return TRUE;
    case 4:
      // The same in the other direction: with a step of 3600, 10:00:00 becomes 09:00:00.
      goods->list_time = FormatTime(static_cast<uint32_t>(ParseTimeString(goods->list_time) - publish->m_nStep));
      return TRUE;
    default:
      return FALSE;
  }
}

#pragma once
// CBatchUpdateGoodsApprovestatusView: the batch editor's publish-mode tab (dialog 158). It puts
// every loaded item into the warehouse, schedules it or lists it at once; and it moves the
// list times of the scheduled items: a new time, one item after another at an interval, or
// later or earlier by an amount.

#include <cstdint>

#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_APPROVESTATUS 158

class CBatchUpdateGoodsApprovestatusView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsApprovestatusView)

 public:
  enum Id : int {
    kWarehouse = 1140,
    kScheduled = 1141,
    kListNow = 1142,
    kScheduleDate = 1143,
    kScheduleTime = 1144,
    kApplyMode = 1145,
    kNewTime = 1146,
    kOneByOne = 1147,
    kExtend = 1148,
    kShorten = 1149,
    kNewDate = 1150,
    kNewTimeOfDay = 1151,
    kStartDate = 1152,
    kStartTime = 1153,
    kInterval = 1154,
    kIntervalUnit = 1155,
    kExtendAmount = 1156,
    kExtendUnit = 1157,
    kShortenAmount = 1158,
    kShortenUnit = 1159,
    kApplyTime = 1160,
  };

  CBatchUpdateGoodsApprovestatusView();
  ~CBatchUpdateGoodsApprovestatusView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  // Button 1145: warehouse (1), scheduled (2) or listed at once (3).
  void OnApplyMode();
  // Button 1160: a new list time (1), one after another (2), later (3) or earlier (4).
  void OnApplyTime();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nOperation = 0;
  CString m_strTime;  // "%04d-%02d-%02d %02d:%02d:%02d", local time
  int m_nStep = 0;    // seconds
  int32_t m_tRunning = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  // Only the controls of the checked radios are enabled.
  void UpdateEnabling();
  // The time text of the date picker's day and the time picker's time of day; the message
  // (OK button only) and FALSE when a picker holds no time.
  BOOL ReadPickedTime(int datePicker, int timePicker, const char* noDate, const char* noTime, CString& text);
  // The amount in seconds from the edit and the unit combo; the messages when either is not
  // valid; FALSE then.
  BOOL ReadStep(int amountEdit, int unitCombo, const char* badAmount, const char* badUnit, int& step);
  void EnableControl(int id, BOOL enable);
};

// The publish-mode callback. TRUE when the item changed.
BOOL ApplyPublishModeToGoods(CGoodsInfo* goods, void* view);
// The list-time callback: only scheduled items (onsale with a list time) change. TRUE then.
BOOL ApplyListTimeToGoods(CGoodsInfo* goods, void* view);

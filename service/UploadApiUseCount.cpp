#include "service/UploadApiUseCount.h"

#include "foundation/NotifyContext.h"
#include "foundation/ProgramLog.h"
#include "foundation/TimeText.h"
#include "platform/ui/MessageBox.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "service/TopCallRoad.h"
#include "transport/RequestParams.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Slots count towards the last seven days while today is before their day + 7.
constexpr int32_t kMeterDays = 7;

// What a meter request hands its callback.
struct CUploadMeterCall {
  CTBService* service = nullptr;
  CNotifyContext* notify = nullptr;
};

CString KepRequest(const char* method, int32_t position, int32_t date, int32_t num,
                   bool withPosition, bool withDate, bool withNum) {
  CKEPRequestParams params;
  params.InitRequest(method, 1);
  params.AddParam("userid", GetServiceHost().SellerUserId());
  if (withPosition) params.AddIntParam("position", position);
  if (withDate) params.AddIntParam("date", date);
  if (withNum) params.AddIntParam("num", num);
  return params.BuildQuery();
}

int32_t UseCountOf(const CXMLElement& node, const char* name) {
  return int32_t(atoi(RecordField(node, name)));
}

// The update's callback only releases the context.
int32_t OnUploadMeterUpdate(int32_t, HttpTransferData*, void* userData) {
  auto* call = static_cast<CUploadMeterCall*>(userData);
  if (!call) return 0;
  NotifyAndReleaseContext(call->notify, WM_TASK_FINISHED);
  delete call;
  return 0;
}

// Posts a meter request inline in the calling thread with one reference on the context.
int32_t SendMeterRequest(CTBService& service, const CString& body, HttpRequestCallback callback,
                         CNotifyContext* notify) {
  AddRefContext(notify);
  auto* call = new CUploadMeterCall;
  call->service = &service;
  call->notify = notify;
  return service.SendFormInline(kGatewayKep, body, body.GetLength(), callback, call,
                                notify ? notify->m_hCancelEvent : nullptr);
}

}  // namespace

CUploadApiUseCount::CUploadApiUseCount() : m_slotIndex(-1), m_today(0), m_pending(0), m_maximum(0) {
  for (int i = 0; i < 7; ++i) m_dates[i] = m_counts[i] = 0;
}

CString CUploadApiUseCount::MakeGetRequest() const {
  return KepRequest("kep.uploadapiuse.get", 0, 0, 0, false, false, false);
}

CString CUploadApiUseCount::MakeUpdateRequest() const {
  return KepRequest("kep.uploadapiuse.update", m_slotIndex, m_today, 0, true, true, true);
}

CString CUploadApiUseCount::MakeAddRequest(int32_t count) const {
  return KepRequest("kep.uploadapiuse.add", m_slotIndex, 0, count, true, false, true);
}

// Summed in 64 bits: the numbers come from a reply and may be anything.
int CUploadApiUseCount::GetRemaining() const {
  int64_t used = 0;
  for (int i = 0; i < 7; ++i)
    if (uint32_t(m_dates[i]) + uint32_t(kMeterDays) > uint32_t(m_today)) used += m_counts[i];
  int64_t remaining = int64_t(m_maximum) - used;
  return int(std::clamp<int64_t>(remaining, INT32_MIN, INT32_MAX));
}

int CUploadApiUseCount::ApplyMeterReply(const CXMLElement& root) {
  int32_t maximum = UseCountOf(root, "maxapicount");
  CString current = root.GetChildValue("current_date", 15);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The calendar arithmetic counts years one by one and in 32 bits: a date outside the
  // calendar from the reply is ignored rather than let to hang or overflow it.
  if (!current.IsEmpty() &&
      sscanf(current, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) >= 3 &&
      year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
    m_slotIndex = DayOfWeek(year, month, day);
    m_today = DaysSinceYearOne(year, month, day);
  }
  if (maximum <= 0) return 0;
  m_maximum = maximum;
  CXMLElement meter = root.GetEnum("upload_api_meter", 1, 15);
  if (!meter.IsValid()) return 0;
  for (int i = 0; i < 7; ++i) {
    CString date, num;
    date.Format("date%d", i + 1);
    num.Format("num%d", i + 1);
    m_dates[i] = UseCountOf(meter, date);
    m_counts[i] = UseCountOf(meter, num);
    if (!(int64_t(m_today) < int64_t(m_dates[i]) + kMeterDays)) m_counts[i] = 0;
  }
  if (m_slotIndex >= 0 && m_slotIndex < 7 && m_dates[m_slotIndex] < m_today) {
    m_dates[m_slotIndex] = m_today;
    return 1;
  }
  return 0;
}

int CUploadApiUseCount::ConfirmWeeklyUploadLimit(int n) {
  if (GetServiceHost().UploadItemLimited() == 0) return 1;
  int remaining = GetRemaining();
  CString text;
  if (remaining < n) {
    text.Format("根据淘宝防控规则，最近一周剩余上传商品数量%d个，你当前选择的上传商品个数是%d个，"
                "请你合理安排上传数量！",
                remaining, n);
    AfxMessageBox(text, MB_OK | MB_ICONHAND);
    return 0;
  }
  text.Format("根据淘宝防控规则，最近一周上传宝贝数量%d个，\r\n你剩余上传商品数量%d个，\r\n"
              "当前选择的上传商品数量是%d个，\r\n是否继续上传宝贝？",
              m_maximum, remaining, n);
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

int32_t OnUploadMeterGet(int32_t, HttpTransferData* data, void* userData) {
  auto* call = static_cast<CUploadMeterCall*>(userData);
  if (!call) return 0;
  tag_XMLElement* tree = nullptr;
  CString errorText;
  DWORD code = call->service->ParseResponse(data, &tree, errorText);
  if (code == 0) {
    CXMLElement root(tree);
    root.SetDestroyFlag(1);
    // The slot of today was last used on an earlier day: the KEP service starts it afresh.
    if (call->service->ApplyMeterReply(root)) call->service->ResetUploadMeterSlot(call->notify);
  } else {
    CProgramLog::Error("weekly upload meter: %s", errorText.GetString());
  }
  NotifyAndReleaseContext(call->notify, WM_TASK_FINISHED);
  delete call;
  return 0;
}

int32_t CTBService::GetUploadMeter(CNotifyContext* notify) {
  return SendMeterRequest(*this, CUploadApiUseCount::MakeGetRequest(), OnUploadMeterGet, notify);
}

int32_t CTBService::ResetUploadMeterSlot(CNotifyContext* notify) {
  return SendMeterRequest(*this, MakeUpdateRequest(), OnUploadMeterUpdate, notify);
}

int32_t CTBService::AddUploadMeterCount(CNotifyContext* notify) {
  if (PendingUploads() == 0) return 0;
  // The body carries the count taken; uploads counted meanwhile wait for the next report.
  int32_t count = TakePendingUploads();
  return SendMeterRequest(*this, MakeAddRequest(count), OnUploadMeterGet, notify);
}

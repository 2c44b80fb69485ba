#pragma once
// The weekly upload meter. The marketplace limits how many items a seller may upload within
// seven days; the maker's KEP service keeps the seller's count in seven slots, one per
// weekday, each with the day it was last used and the uploads counted on that day, plus the
// maximum for seven days. This base of the service holds a copy, read once at start-up, and
// asks the seller to confirm an upload against the remaining allowance when the [system]
// uploaditemlimited setting switches the check on.
//
// A day number counts the days from 1 January of year 1 (day 1); slot i is weekday i
// (0 = Sunday).

#include "foundation/XmlTree.h"
#include "platform/base/String.h"
#include "transport/HttpTransfers.h"

#include <atomic>
#include <cstdint>

// An empty base of the service, kept for the order of its bases.
class CKepServiceParam {};

class CUploadApiUseCount {
 public:
  CUploadApiUseCount();

  // The signed query texts of the KEP service's three methods (the second application key
  // pair, the seller's user id as "userid").
  CString MakeGetRequest() const;
  // Starts the current slot afresh: "position" the slot index, "date" today, "num" 0.
  CString MakeUpdateRequest() const;
  CString MakeAddRequest(int32_t count) const;

  // The maximum minus the uploads of every slot used within the last seven days.
  int GetRemaining() const;
  // Asks the seller before an upload task of n new items starts: 1 go on, 0 do not start.
  // With [system] uploaditemlimited 0 it asks nothing and answers 1.
  int ConfirmWeeklyUploadLimit(int n);

  // Reads a reply of the get or add method into the meter. Returns 1 when the current slot
  // was last used before today and must be started afresh on the KEP service.
  int ApplyMeterReply(const CXMLElement& root);

  // Uploads counted locally and not yet reported.
  void AddPendingUploads(int32_t n) { m_pending.fetch_add(n); }
  int32_t PendingUploads() const { return m_pending.load(); }
  int32_t TakePendingUploads() { return m_pending.exchange(0); }

  int32_t SlotDate(int slot) const { return m_dates[slot]; }
  int32_t SlotCount(int slot) const { return m_counts[slot]; }
  int32_t SlotIndex() const { return m_slotIndex; }
  int32_t Today() const { return m_today; }
  int32_t MaximumUploads() const { return m_maximum; }

 private:
  int32_t m_dates[7];
  int32_t m_counts[7];
  int32_t m_slotIndex;
  int32_t m_today;
  std::atomic<int32_t> m_pending;
  int32_t m_maximum;
};

// The callback of the get and add requests, run inline in the sender's thread with the raw
// reply (NULL when none came): classifies it, fills the meter, starts a stale current slot
// afresh, and releases the sender's context reference with 12934. Its user data is the
// sender's block (service and context), which it frees.
int32_t OnUploadMeterGet(int32_t code, HttpTransferData* data, void* userData);

#pragma once
// The publish blockers: refusals of the marketplace that hold for every following publish
// until the program ends or the seller resets them, and the categories found full. Kept for
// the whole run, never stored.
//
// The flags are written by reply callbacks on pool threads and read by the publishing
// procedures on upload-task threads without a lock, so each is atomic; the list of full
// categories and the reset are guarded by the record's own lock.

#include "platform/base/Collections.h"
#include "platform/base/String.h"

#include <atomic>
#include <mutex>

class CTopServiceErrorManage {
 public:
  CTopServiceErrorManage() = default;
  ~CTopServiceErrorManage() = default;
  CTopServiceErrorManage(const CTopServiceErrorManage&) = delete;
  CTopServiceErrorManage& operator=(const CTopServiceErrorManage&) = delete;

  // 1 when the id is one of the full categories (exact, case-sensitive), else 0.
  int IsFullCategory(const char* categoryId);
  // Adds the id unless it is already there.
  void AddFullCategory(const char* categoryId);
  // The reset command: no full category any more, flags 2, 3 and 4 cleared; the two
  // face-verification flags keep their values.
  void ClearBlockers();
  // A passed verification probe: flags 0 and 1 cleared.
  void ClearVerificationBlockers();

  // The refusal text of the first blocker set, in the order no permission, daily limit
  // (either flag), verification needed, verification limit; NULL when none is set.
  const char* PublishBlockerText() const;
  // A refused publish submit: its classified result code and error text raise the blockers
  // they name (the category goes on the full list). The face-verification code also takes
  // the service's verified state back; that is the caller's.
  void RecordPublishRefusal(DWORD code, const char* errorText, const char* categoryId);

  // Flag 0: a face verification is needed before publishing.
  std::atomic<int> m_bNeedsVerification{0};
  // Flag 1: the face-check limit has been reached.
  std::atomic<int> m_bVerificationLimit{0};
  // Flag 2: the seller has no permission to publish.
  std::atomic<int> m_bNoPermission{0};
  // Flag 3: daily publish limit reached (second flag; no reply sets it).
  std::atomic<int> m_bPublishLimit2{0};
  // Flag 4: daily publish limit reached.
  std::atomic<int> m_bPublishLimit{0};

 private:
  CStringArray m_fullCategories;
  std::mutex m_lock;
};

#pragma once
// One download of items, shared by its list pages and its detail requests. An item number is
// handed on once however often the list shows it (each window of the list starts again with
// the last items of the window before), so each item is asked for, stored and counted once.
// The first item that cannot be stored for want of space stops the whole download: nothing
// more is asked, stored or reported, and the row is told once, naming the folder whose disk
// is full; what was stored stays.

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_set>

class CNotifyContext;

class CItemsDownloadRun {
 public:
  // True the first time the number comes.
  bool Claim(const char* numIid);
  bool Stopped() const { return m_stopped.load(); }
  // After one item's store (the thread's last store failure reset before it): a stored item
  // is reported done, always; a failure is reported while the run goes on, and a failure for
  // want of space stops the run (the first one tells the row and the program log, and sets
  // the row's cancel event, which ends what the transport still holds). False once the run
  // has stopped.
  bool CountStore(CNotifyContext* notify, bool stored);

 private:
  std::mutex m_mutex;
  std::unordered_set<std::string> m_claimed;
  std::atomic<bool> m_stopped{false};
};

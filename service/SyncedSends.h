#pragma once
// Sends that may leave only once what they depend on is synced to the disk: a publish submit
// whose mark must survive a power cut while it is out. The sending thread hands the send over
// and goes on with its next item; a thread of this object makes the sends' last writes, syncs
// and then sends, and the sends that gathered while one sync ran share the next. Owned by the
// service, stopped with it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class CSyncedSends {
 public:
  // sync: makes every commit made before it was called survive a power cut; false when the
  // disk refused.
  explicit CSyncedSends(std::function<bool()> sync);
  ~CSyncedSends();
  CSyncedSends(const CSyncedSends&) = delete;
  CSyncedSends& operator=(const CSyncedSends&) = delete;

  // send(true) runs on this object's thread after a sync that began after the call;
  // send(false) when that sync failed or the object stops first (nothing may leave then).
  // prepare, when set, makes the send's last writes on this object's thread before the sync
  // that covers them: false (it told why) and the send is dropped. A stop that comes first
  // runs send(false) without prepare.
  void Queue(std::function<bool()> prepare, std::function<void(bool synced)> send);
  // The sends still waiting run with false; the thread ends. Idempotent.
  void Stop();

 private:
  void Run();

  std::function<bool()> m_sync;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  struct CWaiting {
    std::function<bool()> prepare;
    std::function<void(bool)> send;
  };
  std::deque<CWaiting> m_waiting;
  bool m_stopping = false;
  std::thread m_thread;
};

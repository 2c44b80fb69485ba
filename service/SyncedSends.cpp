#include "service/SyncedSends.h"

CSyncedSends::CSyncedSends(std::function<bool()> sync) : m_sync(std::move(sync)) {}

CSyncedSends::~CSyncedSends() { Stop(); }

void CSyncedSends::Queue(std::function<bool()> prepare, std::function<void(bool synced)> send) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stopping) {
      m_waiting.push_back({std::move(prepare), std::move(send)});
      // Started with the first send: a service that never publishes has no such thread.
      if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
      m_wake.notify_one();
      return;
    }
  }
  send(false);
}

void CSyncedSends::Stop() {
  std::thread ending;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    ending = std::move(m_thread);
    m_wake.notify_one();
  }
  if (ending.joinable()) ending.join();
  std::deque<CWaiting> left;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    left.swap(m_waiting);
  }
  for (auto& waiting : left) waiting.send(false);
}

void CSyncedSends::Run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
    if (m_stopping) return;
    // Every send taken here was queued after its commit, and its last writes are made now:
    // one sync begun after them covers them all.
    std::deque<CWaiting> round;
    round.swap(m_waiting);
    lock.unlock();
    bool prepared = false;
    for (auto& waiting : round) {
      if (waiting.prepare && !waiting.prepare()) waiting.send = nullptr;
      prepared = prepared || waiting.send;
    }
    const bool synced = prepared && m_sync();
    for (auto& waiting : round)
      if (waiting.send) waiting.send(synced);
    lock.lock();
  }
}

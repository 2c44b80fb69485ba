// A named pool of worker threads taking tasks from one first-in-first-out queue, and the
// named thread it is made of. The download client runs its queued transfers on one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace xnet {

class Thread {
 public:
  using ThreadFunc = std::function<void()>;

  Thread(ThreadFunc func, const std::string& name = std::string());
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void Start();
  void Join();
  bool Started() const { return started_; }
  const std::string& Name() const { return name_; }
  // Threads created in the whole process so far.
  static int32_t CreatedCount() { return created_.load(); }

 private:
  bool started_ = false;
  bool joined_ = false;
  std::string name_;
  ThreadFunc func_;
  std::shared_ptr<std::thread> thread_;
  static std::atomic<int32_t> created_;
};

class ThreadPool {
 public:
  using Task = std::function<void()>;

  explicit ThreadPool(const std::string& name = "ThreadPool");
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void Start(int numThreads);
  void Stop();
  // Runs the task on the caller's thread when the pool was never started.
  void Run(Task task);
  void SetMaxQueueSize(size_t maxSize) { maxQueueSize_ = maxSize; }
  // False once Stop has begun: workers then end after their current task.
  bool IsRunning() const { return running_.load(); }
  const std::string& Name() const { return name_; }
  std::vector<std::string> WorkerNames() const;
  size_t QueueSize() const;

 private:
  bool IsFull() const;
  Task Take();
  void RunInThread();

  std::string name_;
  std::atomic<bool> running_{false};
  std::vector<std::shared_ptr<Thread>> workers_;
  std::deque<Task> queue_;
  mutable std::mutex mutex_;
  std::condition_variable notFull_;
  std::condition_variable notEmpty_;
  size_t maxQueueSize_ = 0;
};

// Where a pool reports a task that threw; the program log by default.
void SetThreadPoolErrorReporter(std::function<void(const std::string& message)> reporter);

}  // namespace xnet

/*
 * Runs tasks on a fixed set of worker threads that share one queue. Run adds a task at the back
 * and Take hands the front one to a worker looping in RunInThread; one mutex guards the queue, and
 * two condition variables signal new work and free room. A task that throws on a worker ends in a
 * process-wide reporter. Start has to come before Run for tasks to leave the caller's thread, and
 * Stop joins the workers.
 */
#include "transport/XnetThreadPool.h"

#include "foundation/ProgramLog.h"

#include <cstdio>
#include <exception>

namespace xnet {

std::atomic<int32_t> Thread::created_{0};

namespace {

std::mutex gReporterMutex;
std::function<void(const std::string&)> gReporter;

void ReportTaskFailure(const std::string& message) {
  std::function<void(const std::string&)> reporter;
  {
    std::lock_guard<std::mutex> lock(gReporterMutex);
    // The copy lets the reporter run outside the lock, so it may itself call
    // SetThreadPoolErrorReporter without a deadlock.
    reporter = gReporter;
  }
  if (reporter)
    reporter(message);
  else
    CProgramLog::ErrorText(CString(message));
}

}  // namespace

void SetThreadPoolErrorReporter(std::function<void(const std::string& message)> reporter) {
  std::lock_guard<std::mutex> lock(gReporterMutex);
  gReporter = std::move(reporter);
}

Thread::Thread(ThreadFunc func, const std::string& name) : name_(name), func_(std::move(func)) {
  // Named threads use up numbers too: an unnamed thread created third is "Thread3" even when the
  // first two had names.
  int32_t number = created_.fetch_add(1) + 1;
  if (name_.empty()) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "Thread%d", number);
    name_ = buffer;
  }
}

Thread::~Thread() {
  if (started_ && !joined_ && thread_ && thread_->joinable()) thread_->detach();
}

void Thread::Start() {
  started_ = true;
  thread_ = std::make_shared<std::thread>(func_);
}

void Thread::Join() {
  joined_ = true;
  if (thread_ && thread_->joinable()) thread_->join();
}

ThreadPool::ThreadPool(const std::string& name) : name_(name) {}

ThreadPool::~ThreadPool() {
  if (running_) Stop();
}

void ThreadPool::Start(int numThreads) {
  // Set before any worker starts, since RunInThread leaves its loop at once when this is false.
  running_ = true;
  workers_.reserve(size_t(numThreads > 0 ? numThreads : 0));
  for (int i = 0; i < numThreads; ++i) {
    auto worker = std::make_shared<Thread>([this] { RunInThread(); });
    worker->Start();
    workers_.push_back(worker);
  }
}

void ThreadPool::Stop() {
  {
    // Changing the flag under the mutex keeps a worker from missing the wake-up between testing
    // its condition and going to sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    notEmpty_.notify_all();
  }
  // Joined after the lock is released, because a worker in Take needs the mutex to wake and leave.
  for (auto& worker : workers_) worker->Join();
}

void ThreadPool::Run(Task task) {
  if (workers_.empty()) {
    // An exception thrown here reaches the caller, not the reporter.
    task();
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  notFull_.wait(lock, [this] { return !IsFull(); });
  queue_.push_back(std::move(task));
  notEmpty_.notify_one();
}

// Expects mutex_ to be held. A maximum of 0 means no bound.
bool ThreadPool::IsFull() const { return maxQueueSize_ > 0 && queue_.size() >= maxQueueSize_; }

ThreadPool::Task ThreadPool::Take() {
  std::unique_lock<std::mutex> lock(mutex_);
  notEmpty_.wait(lock, [this] { return !queue_.empty() || !running_; });
  Task task;
  if (!queue_.empty()) {
    task = std::move(queue_.front());
    queue_.pop_front();
    if (maxQueueSize_ > 0) notFull_.notify_one();
  }
  // Empty when Stop woke the worker with nothing queued; RunInThread skips it and tests running_
  // again.
  return task;
}

// A task that throws is reported and dropped; the worker and the process go on.
void ThreadPool::RunInThread() {
  while (running_) {
    Task task = Take();
    if (!task) continue;
    try {
      task();
    } catch (const std::exception& e) {
      ReportTaskFailure("exception caught in ThreadPool " + name_ + "\nreason: " + e.what());
    } catch (...) {
      ReportTaskFailure("Unknown exception caught in ThreadPool " + name_);
    }
  }
}

std::vector<std::string> ThreadPool::WorkerNames() const {
  std::vector<std::string> names;
  for (auto& w : workers_) names.push_back(w->Name());
  return names;
}

size_t ThreadPool::QueueSize() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

}  // namespace xnet

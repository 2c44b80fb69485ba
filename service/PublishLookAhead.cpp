#include "service/PublishLookAhead.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

thread_local CPublishLookAhead* tCurrent = nullptr;

// The thread beside a publishing thread that reads its items' lists, one job after the other.
// It ends with its thread; a job is always waited for before the publish goes on, so none is
// pending then.
class CCompanion {
 public:
  ~CCompanion() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void Run(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    wake_.notify_one();
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

thread_local CCompanion tCompanion;

}  // namespace

struct CPublishLookAhead::Result {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int code = -1;
  std::vector<CString> held;
  CString failure;

  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [this] { return finished; });
  }
};

CPublishLookAhead::CPublishLookAhead(const CPublishSentMark& mark, unsigned sendsAtLook, Read read,
                                     std::function<void()> drop)
    : mark_(mark), sendsAtLook_(sendsAtLook), result_(std::make_shared<Result>()), drop_(std::move(drop)),
      outer_(tCurrent) {
  tCurrent = this;
  tCompanion.Run([result = result_, read = std::move(read)] {
    std::vector<CString> held;
    CString failure;
    int code = read(held, failure);
    std::lock_guard<std::mutex> lock(result->mutex);
    result->code = code;
    result->held = std::move(held);
    result->failure = failure;
    result->finished = true;
    result->done.notify_all();
  });
}

CPublishLookAhead::~CPublishLookAhead() {
  if (!takenLater_) result_->Wait();
  tCurrent = outer_;
  if (!taken_ && drop_) drop_();
}

CPublishLookAhead* CPublishLookAhead::OfThisThread(const CGoodsNumIID& numIid) {
  for (CPublishLookAhead* look = tCurrent; look; look = look->outer_)
    if (!look->taken_ && look->mark_.numIid.ToString() == numIid.ToString()) return look;
  return nullptr;
}

int CPublishLookAhead::Take(std::vector<CString>& held, CString& failure) { return TakeLater()(held, failure); }

CPublishLookAhead::Read CPublishLookAhead::TakeLater() {
  taken_ = takenLater_ = true;
  return [result = result_](std::vector<CString>& held, CString& failure) {
    result->Wait();
    std::lock_guard<std::mutex> lock(result->mutex);
    held = result->held;
    failure = result->failure;
    return result->code;
  };
}

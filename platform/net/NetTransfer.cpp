#include "platform/net/NetTransfer.h"

#include <condition_variable>  // std::chrono; <chrono> holds a literal GBK cannot encode
#include <cstdlib>
#include <cstring>

#include <curl/curl.h>

CNetTransfer::~CNetTransfer() {
  if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
  if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
  if (inputFile_) fclose(inputFile_);
  if (outputFile_) fclose(outputFile_);
  if (growable_) free(replyBuffer_);
}

std::string CNetTransfer::RedirectAddress() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return redirect_;
}

bool CNetTransfer::IsFinished() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

uint32_t CNetTransfer::Code() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return code_;
}

int CNetTransfer::WaitFinished(uint32_t timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  if (timeoutMs == 0xFFFFFFFFu) {
    finishedCv_.wait(lock, [this] { return finished_; });
    return 0;
  }
  bool done = finishedCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [this] { return finished_; });
  return done ? 0 : 258;
}

// Stores one chunk of the reply. A caller's buffer keeps what fits and drops the rest; the
// engine's own buffer at least doubles when it grows, so a reply of n bytes is copied O(n)
// times in all, and 16 bytes of slack keep a NUL behind the bytes stored. When the
// memory runs out the transfer fails (writeFailed_ with outOfMemory_): no chunk is dropped
// silently.
void CNetTransfer::StoreChunk(const char* data, size_t n) {
  if (maxReplyBytes_ && receivedTotal_ + n > maxReplyBytes_) {
    tooLarge_ = true;
    writeFailed_ = true;
    return;
  }
  receivedTotal_ += n;
  if (outputFile_) {
    if (fwrite(data, 1, n, outputFile_) != n) {
      writeFailed_ = true;
      return;
    }
    replyLength_ += n;
    return;
  }
  if (!replyBuffer_) return;
  if (!growable_) {
    size_t room = replyCapacity_ > replyLength_ ? replyCapacity_ - replyLength_ : 0;
    size_t take = n < room ? n : room;
    memcpy(replyBuffer_ + replyLength_, data, take);
    replyLength_ += take;
    return;
  }
  if (replyLength_ + n > replyCapacity_) {
    size_t wanted = replyLength_ + n;
    size_t capacity = replyCapacity_ * 2 > wanted ? replyCapacity_ * 2 : wanted;
    char* grown = static_cast<char*>(realloc(replyBuffer_, capacity + 16));
    if (!grown) {
      writeFailed_ = true;
      outOfMemory_ = true;
      return;
    }
    replyBuffer_ = grown;
    replyCapacity_ = capacity;
  }
  memcpy(replyBuffer_ + replyLength_, data, n);
  replyLength_ += n;
  replyBuffer_[replyLength_] = '\0';
}

// Notifies under the lock: once a releasing thread has seen the transfer finished, the
// engine no longer touches it, so the transfer may be freed at once.
void CNetTransfer::MarkFinished(uint32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  code_ = code;
  finishedCv_.notify_all();
}

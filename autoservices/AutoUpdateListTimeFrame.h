#pragma once
// The list-time change (service type 5): for a fixed list of item numbers (table
// autoupdatelisttime) it sets a new list time, waittime seconds ahead, in regular cycles.
// Changing an item's list time has no request of its own on the marketplace: each change
// fails and its line says so. Nothing in the program opens this frame.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "autoservices/AutoServiceFrame.h"

class CNotifyContext;

class CAutoUpdateListTimeFrame : public CAutoServiceFrame {
 public:
  // One item of the list: its number and the list time set last (0 before the first).
  struct Goods {
    CGoodsNumIID numIid;
    int64_t listTime = 0;
  };

  // The settings and the list of autoupdatelisttime, replacing the list held; the number of
  // items (0 without a row).
  int LoadConfig();
  // One cycle on the worker: a change per item, the context released with 12854.
  void RunCycle();
  // Sets the item's list time; 0 on success. No request exists for it: the failure code.
  DWORD ChangeListTime(const char* numIid, const char* listTime, CNotifyContext* context);

  int OnStartService() override;
  void OnServiceHalted() override;
  void OnServiceTimer() override;
  void ShowConfigDialog() override;
  void DoWork(CServiceWorkItem* item) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  int GetRunTime() const { return m_nRunTime.load(); }
  int GetWaitTime() const { return m_nWaitTime.load(); }
  ULONGLONG NextCycleDelay() const;
  std::vector<Goods> GetGoods() const;

  DECLARE_DYNCREATE(CAutoUpdateListTimeFrame)

 private:
  using GoodsList = std::vector<Goods>;
  // The list as a cycle takes it (see CAutoSpeedShelfFrame).
  std::shared_ptr<GoodsList> CurrentGoods() const;

  std::atomic<int> m_nRunTime{0};
  std::atomic<int> m_nWaitTime{0};
  mutable std::mutex m_goodsMutex;
  std::shared_ptr<GoodsList> m_goods;
};

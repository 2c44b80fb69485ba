#pragma once
// The fast relist (service type 4): it lists and delists a fixed set of items (table
// autoshelfgoods) again and again, either item by item (list, then delist) or the whole set
// in alternating listing and delisting cycles whose next direction survives the program in
// autoshelfconfig.curshelfstate. Each cycle runs on the frame's worker with a notify context
// whose release (12854) times the next cycle, so exactly one runs at a time. Nothing in the
// program opens this frame.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "autoservices/AutoServiceFrame.h"

class CAutoSpeedShelfFrame : public CAutoServiceFrame {
 public:
  // One item of the set.
  struct Goods {
    CGoodsNumIID numIid;
    int num = 0;
  };

  // The settings of autoshelfconfig (defaults without a row) and the next cycle's direction.
  void LoadConfig();
  // The set from autoshelfgoods in id order, replacing the one held; the number of items.
  int LoadGoodsList();
  // One cycle on the worker: the set worked through, the context released with 12854.
  void RunCycle();

  int OnStartService() override;
  void OnServiceHalted() override;
  void OnServiceTimer() override;
  void ShowConfigDialog() override;
  void DoWork(CServiceWorkItem* item) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  int GetShelfType() const { return m_nShelfType.load(); }
  int GetApiType() const { return m_nApiType.load(); }
  int GetSingleWait() const { return m_nSleepTimeOfSingle.load(); }
  int GetCycleWait() const { return m_nSleepTime.load(); }
  // 1: the next alternating cycle lists, 2: it delists.
  int GetCycleState() const { return m_nCycleState.load(); }
  // The milliseconds between the end of a cycle and the next one.
  ULONGLONG NextCycleDelay() const;
  std::vector<Goods> GetGoods() const;

  DECLARE_DYNCREATE(CAutoSpeedShelfFrame)

 private:
  using GoodsList = std::vector<Goods>;
  // The set as a cycle takes it: a cycle keeps the list it started with, however the set is
  // reloaded meanwhile.
  std::shared_ptr<const GoodsList> CurrentGoods() const;

  std::atomic<int> m_nShelfType{0};
  std::atomic<int> m_nApiType{2};
  std::atomic<int> m_nSleepTimeOfSingle{0};
  std::atomic<int> m_nSleepTime{0};
  std::atomic<int> m_nCycleState{2};
  mutable std::mutex m_goodsMutex;
  std::shared_ptr<const GoodsList> m_goods;
};

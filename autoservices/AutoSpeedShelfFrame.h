#pragma once
// The fast relist (service type 4): it lists and delists a fixed set of items (table
// autoshelfgoods) again and again, either item by item (list, then delist) or the whole set
// in alternating listing and delisting cycles whose next direction survives the program in
// autoshelfconfig.curshelfstate. Each cycle runs on the frame's worker with a notify context
// whose release (12854) times the next cycle, so exactly one runs at a time. Nothing in the
// program opens this frame.
//
// An item the service took off sale is owed a listing until it is on sale again
// (COwedListings, stored with the settings). Every cycle lists the owed items first; a
// listing that fails is tried again before the cycle ends, and one that still fails is
// logged ("上架失败") and stays owed. A stop lists the owed items once the cycle in hand has
// ended, so neither a stop nor a failure leaves off sale an item the service delisted. The
// owed items are also listed when the frame is made (the program's start) whatever the
// service's stored state, and when a start is refused for an empty set: neither quitting
// during a stop's listings nor emptying the set strands them. After a listing outside the
// cycles the log names what is still off sale, and at the program's start a box names it
// once. An item the marketplace says is deleted is owed nothing more and leaves the set, with
// one log line.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "autoservices/AutoServiceFrame.h"
#include "autoservices/OwedListings.h"

class CNotifyContext;
class CTBService;

class CAutoSpeedShelfFrame : public CAutoServiceFrame {
 public:
  // One item of the set.
  struct Goods {
    CGoodsNumIID numIid;
    int num = 0;
    int itemState = 0;  // where the item was when it was chosen (a warehouse banner: off sale)
    CString title;
  };

  CAutoSpeedShelfFrame();
  ~CAutoSpeedShelfFrame() override;

  // The settings of autoshelfconfig (defaults without a row), the next cycle's direction and,
  // unless the frame's creation read them, the owed listings (those in memory are the ones
  // the worker keeps up to date).
  void LoadConfig();
  // The set from autoshelfgoods in id order, replacing the one held; the number of items.
  int LoadGoodsList();
  // One cycle on the worker: the set worked through, the context released with 12854.
  void RunCycle();
  // On the worker outside the cycles (after a stop, a start refused, the frame's creation):
  // the owed items listed until the window closes; what stays owed is named in the log and,
  // `atStart`, in a box.
  void ListOwed(bool atStart);

  int OnStartService() override;
  void OnServiceHalted() override;
  void OnServiceTimer() override;
  void ShowConfigDialog() override;
  void DoWork(CServiceWorkItem* item) override;
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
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
  // The items owed a listing, in the order they were taken off sale.
  std::vector<CGoodsNumIID> GetOwedItems() const { return m_owed.Numbers(); }

  DECLARE_DYNCREATE(CAutoSpeedShelfFrame)

 private:
  using GoodsList = std::vector<Goods>;
  // What one pass over items works with: the event that ends it and the wait before each
  // item.
  struct Pass {
    CTBService& service;
    const GoodsList& goods;
    CNotifyContext* context;
    HANDLE stop;
    long long waitMs;
    bool Stopped(bool wait) const;
  };

  // The set as a cycle takes it: a cycle keeps the list it started with, however the set is
  // reloaded meanwhile.
  std::shared_ptr<const GoodsList> CurrentGoods() const;
  // The cycle's work by its kind; false when the stop ended it.
  bool WorkThrough(const Pass& pass, bool alternating, int state);
  bool DelistAll(const Pass& pass);
  // Lists the items one after the other; those that belong on sale and fail are tried again
  // after the others, and those that fail again are logged and stay owed. False when the stop
  // ended the pass.
  bool ListAll(const Pass& pass, const std::vector<CGoodsNumIID>& numbers);
  bool ListEach(const Pass& pass, const std::vector<CGoodsNumIID>& numbers, std::vector<CGoodsNumIID>* failed);
  // Owed, or on sale where the seller keeps it.
  bool BelongsOnSale(const GoodsList& goods, CGoodsNumIID number) const;
  void LogListingFailed(const GoodsList& goods, CGoodsNumIID number);
  // After a failed listing or delisting run here: when the marketplace said the item is
  // deleted, it leaves the owed items and the set (logged the first time); true then.
  bool ForgetIfDeleted(const Pass& pass, CGoodsNumIID number);
  bool IsForgotten(CGoodsNumIID number) const;
  // At the window's creation: the owed items read and, when there are any, their listing
  // queued.
  void OnFrameCreated();
  // Queues a listing of the owed items on the worker (one job code of two).
  void PostOwedListing(ULONG_PTR job);
  // The box of the owed items still off sale after the start's listing.
  void ShowStillOwedBox();
  // "宝贝编号<n> <title>" of the owed items joined by `separator`, `most` of them at most.
  CString OwedNames(const GoodsList& goods, size_t most, const char* separator) const;

  std::atomic<int> m_nShelfType{0};
  std::atomic<int> m_nApiType{2};
  std::atomic<int> m_nSleepTimeOfSingle{0};
  std::atomic<int> m_nSleepTime{0};
  std::atomic<int> m_nCycleState{2};
  mutable std::mutex m_goodsMutex;
  std::shared_ptr<const GoodsList> m_goods;
  // The items the marketplace said are deleted, this run (under m_goodsMutex).
  std::vector<CGoodsNumIID> m_forgotten;
  COwedListings m_owed;
  // The owed listings were read from the settings (on the frame's thread only).
  bool m_bOwedLoaded = false;
  // Manual reset, set when the window goes: it ends the listings that follow a stop.
  HANDLE m_hClosing = nullptr;
};

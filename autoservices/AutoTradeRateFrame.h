#pragma once
// The automatic buyer rating (service type 1): every few minutes it reads the seller's
// finished trades that the seller has not rated yet and gives each buyer whose trade ended at
// most 14 days ago a good rating with the seller's comment. The settings (row 1 of
// autotradescore) are read when the service starts and kept until its next start.
//
// Buyer nicks arrive decrypted; only their masked form reaches the log.

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "autoservices/AutoServiceFrame.h"

struct CTradesQuery;

#define ID_PANE_RATE_SERVICE 33070

class CAutoTradeRateFrame : public CAutoServiceFrame {
 public:
  // Trades older than this (seconds since their end) are no longer rated.
  static constexpr long long kRateWindowSeconds = 1209600;

  // Reads the settings; refuses ("没有找到配置信息") without them.
  int OnStartService() override;
  void OnServiceHalted() override;
  // Posts one check and waits the period (at least a minute).
  void OnServiceTimer() override;
  // The settings dialog (CAutoTradeRateDlg), modal.
  void ShowConfigDialog() override;
  // Reads the pages and rates what it found.
  void DoWork(CServiceWorkItem* item) override;

  // What one check has seen: the trades it rated or passed over, and the number of trades the
  // first page said there were.
  struct RateCheck {
    std::set<std::string> handled;
    int firstTotal = -1;
  };
  // One page of the query: the trades on it that the check has not seen rated or skipped, and
  // query.page_no set to the page to read next. A rated trade leaves the list of unrated
  // ones, so after a rating the same page shows the next trades; the page moves on only when
  // nothing on it was rated. True when another page is to be read; never once the check has
  // seen as many trades as it first counted (trades too old, refused or rated in vain stay in
  // the list).
  bool RateFinishedTrades(CTradesQuery& query, RateCheck& check);

  // The settings the running service uses.
  int GetPeriod() const { return m_nPeriod.load(); }
  int GetRateType() const { return m_nRateType.load(); }
  CString GetComment() const;
  // The minutes between two checks: the period, at least 1.
  int GetWaitMinutes() const;

  DECLARE_DYNCREATE(CAutoTradeRateFrame)

 private:
  std::atomic<int> m_nPeriod{0};
  std::atomic<int> m_nRateType{0};
  // Written when the service starts, read by the worker's cycles.
  mutable std::mutex m_commentMutex;
  CString m_strComment;
};

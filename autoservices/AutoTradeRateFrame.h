#pragma once
// The automatic buyer rating (service type 1): every few minutes it reads the seller's
// finished trades that the seller has not rated yet and gives each buyer whose trade ended at
// most 14 days ago a good rating with the seller's comment. The settings (row 1 of
// autotradescore) are read when the service starts and kept until its next start.
//
// Buyer nicks arrive decrypted; only their masked form reaches the log.

#include <atomic>
#include <mutex>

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
  // Reads page after page and rates what it found.
  void DoWork(CServiceWorkItem* item) override;
  // One page of the query: its trades rated or skipped; true when another page is to be read.
  bool RateFinishedTrades(const CTradesQuery& query);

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

#pragma once
// The even list-time service (service type 2): it carries out the tasks of table
// intelligentgoodslisttime. A task names an on-sale item and a moment; when the moment comes
// the item is delisted and listed again on the frame's worker, so that the moment becomes its
// list time. The tick hands every due task to the worker at once, marks it done and waits
// for the earliest task still waiting; with none left the service stops by itself.
//
// An item delisted is always listed again: once the frame's stop event is set (the program
// ends) no further delist starts, and the pair under way (the delist and the listing after
// it) runs its attempts whatever the stop event says.

#include "autoservices/AutoServiceFrame.h"

#define ID_PANE_LISTTIME_SERVICE 33069

class CIntelligentGoodsListTimeServiceFrame : public CAutoServiceFrame {
 public:
  // Service 2 running; waiting tasks more than a minute late become invalid ("失效任务").
  int OnStartService() override;
  void OnServiceHalted() override;
  // Posts the due tasks as one cycle and arms the timer for the next one.
  void OnServiceTimer() override;
  // The task list (CIntelligentGoodsListTimeManageDlg), modal.
  void ShowConfigDialog() override;
  // Delists and relists the cycle's items one after the other.
  void DoWork(CServiceWorkItem* item) override;

  DECLARE_DYNCREATE(CIntelligentGoodsListTimeServiceFrame)
};

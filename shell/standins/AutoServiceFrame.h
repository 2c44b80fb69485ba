#pragma once
// Stand-ins of the automated services' frames (rating: service type 1, list times: type 2):
// frames with their titles only, until the services land. StartService counts its calls.

#include "platform/ui/FrameWnd.h"

class CAutoServiceFrame : public CFrameWnd {
 public:
  virtual void StartService() { ++m_nStarts; }
  int m_nStarts = 0;
  // The shop frame destroys its window and deletes it.
  void PostNcDestroy() override {}
};

class CIntelligentGoodsListTimeServiceFrame : public CAutoServiceFrame {
 public:
  DECLARE_DYNCREATE(CIntelligentGoodsListTimeServiceFrame)
};

class CAutoTradeRateFrame : public CAutoServiceFrame {
 public:
  DECLARE_DYNCREATE(CAutoTradeRateFrame)
};

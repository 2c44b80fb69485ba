#pragma once
// Stand-ins of the automated services' frames (rating: service type 1, list times: type 2):
// frames of the service framework with the framework's own operations, until the services
// land.

#include "autoservices/AutoServiceFrame.h"

class CIntelligentGoodsListTimeServiceFrame : public CAutoServiceFrame {
 public:
  DECLARE_DYNCREATE(CIntelligentGoodsListTimeServiceFrame)
};

class CAutoTradeRateFrame : public CAutoServiceFrame {
 public:
  DECLARE_DYNCREATE(CAutoTradeRateFrame)
};

#include "shell/standins/AutoServiceFrame.h"

IMPLEMENT_DYNCREATE(CIntelligentGoodsListTimeServiceFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(CAutoTradeRateFrame, CFrameWnd)

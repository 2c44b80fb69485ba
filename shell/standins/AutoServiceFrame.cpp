/*
 * Lets both service frames be created at run time from their class.
 */
#include "shell/standins/AutoServiceFrame.h"

IMPLEMENT_DYNCREATE(CIntelligentGoodsListTimeServiceFrame, CAutoServiceFrame)
IMPLEMENT_DYNCREATE(CAutoTradeRateFrame, CAutoServiceFrame)

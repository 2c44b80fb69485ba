#include "shell/BuyerData.h"

#include "shell/MerchoraApp.h"
#include "transport/SecurityClient.h"

// The seller's secret is looked up (and fetched once) by the security client under the
// seller's nick.
CString& DecryptBuyerData(CString& out, const char* text, int kind) {
  CString nick = g_pMerchoraApp ? g_pMerchoraApp->SellerNick() : CString();
  return TopSecurityClient().Decrypt(out, text, kind, nick);
}

#pragma once
// Buyer data of sold trades as the seller may read it: the marketplace sends buyer names,
// nicks and phone numbers encrypted with the seller's secret.

#include "platform/base/String.h"

// The plain text of a protected buyer field into `out`, which it returns: kind 0 a
// receiver's name, 1 the buyer's nick, 2 a phone or mobile number. A text that is not in
// the protected form comes back unchanged. Any thread.
CString& DecryptBuyerData(CString& out, const char* text, int kind);

#pragma once
// Reading the seller account (taobao.user.seller.get) into the seller record.

#include "foundation/XmlTree.h"
#include "service/SellerUserInfo.h"

// The field list asked for at login.
extern const char kUserSellerFields[];

// Fills the record's members (all but the account name) from the reply's "user" element.
void ReadSellerUserInfo(const CXMLElement& user, CSellerUserInfo& seller);

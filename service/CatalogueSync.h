#pragma once
// The reply callbacks of the catalogue synchronisation: each rewrites its table of the local
// store from the reply in one SQL batch (the categories in batches of 2000) and reports to
// the task row that asked for it (12931 total, 12930 position, 12936 error, 12934 finished
// through the release of the sender's reference). The senders are members of CTBService.

#include "foundation/XmlTree.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

// The error text of a batch the database refused.
#define CATALOGUE_STORE_FAILED_TEXT "保存到本地数据库失败"

int32_t OnAreasGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);
int32_t OnItemCatsGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);
int32_t OnDeliveryTemplatesGet(DWORD code, tag_XMLElement* root, void* userData,
                               const char* errorText);
int32_t OnSellerCatsGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);
int32_t OnShopSellerGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);
int32_t OnItemPropsGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);
int32_t OnItemPropValuesGet(DWORD code, tag_XMLElement* root, void* userData,
                            const char* errorText);
int32_t OnItemPropsWithValuesGet(DWORD code, tag_XMLElement* root, void* userData,
                                 const char* errorText);
int32_t OnSellerIdentityGet(DWORD code, tag_XMLElement* root, void* userData,
                            const char* errorText);
int32_t OnTimeGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);
int32_t OnAftersaleGet(DWORD code, tag_XMLElement* root, void* userData, const char* errorText);

// An area name without its administrative suffix: the first of "省", "市", "县", "自治区"
// that ends the name and occurs nowhere earlier in it is dropped (characters compared whole,
// in the system code page).
CString ShortenAreaName(const CString& name);

// The market names of the publishing interface: 1 "taobao", 2 "tmall", 3 "litetao", any
// other value "taobao".
const char* MarketName(int market);

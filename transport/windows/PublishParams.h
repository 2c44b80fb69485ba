// Argument records of the marketplace's publish interface, shared by the publishing steps and
// the verification probe, and a one-character test they use.
#pragma once

#include "platform/base/String.h"
#include "platform/base/Collections.h"

// The six texts of a publish-distribute submit, all empty after construction.
struct CPublishSubmitParams {
  CString market;            // "taobao" or "tmall"
  CString cat_id;
  CString spu_id;
  CString barcode;
  CString schema;            // the item-parameter XML
  CString source_item_info;
};

// The arguments of a publish-schema request. The flag is left to the user of the record.
struct CPublishSchemaParams {
  CString market;
  CList<CString> list;
  CString item_type;
  CString cat_id;
  CString spu_id;
  CString barcode;
  CString cachePath;          // the schema cache file
  int32_t flag;

  CPublishSchemaParams() {}   // flag deliberately not set
};

// True when the text is exactly one character long and that character is c.
bool IsOneCharString(const char* text, char c);

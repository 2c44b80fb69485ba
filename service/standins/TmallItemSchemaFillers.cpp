// Stand-ins until the Tmall product-schema fillers land: nothing is filled.
#include "service/TmallItemSchema.h"

CString CTmallItemSchema::FillProductMatchSchema(const char*, const CGoodsInfo*) const {
  return CString();
}

CString CTmallItemSchema::FillProductSchema(const char*, const CGoodsInfo*) const {
  return CString();
}

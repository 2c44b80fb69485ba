// A row of the batch main-picture replacement's report: the row number and check cells, then
// the item's number, the row's state or result, the item's title and the paths of its five
// new pictures ("主图1" to "主图5").
#pragma once

#include "foundation/GoodsNumIID.h"
#include "itemlists/BatchGoodsReportRecord.h"

class CGoodsImgReportRecord : public CBatchGoodsReportRecordBase {
  DECLARE_DYNCREATE(CGoodsImgReportRecord)

 public:
  // The text columns, in order after the check cell.
  enum Field { kNumIid = 0, kResult, kTitle, kPicture1, kPicture2, kPicture3, kPicture4, kPicture5, kFieldCount };

  CGoodsImgReportRecord();
  ~CGoodsImgReportRecord() override;

  CString GetField(int field) const;
  void SetField(int field, const CString& text);
  CGoodsNumIID GetNumIid() const { return m_numIid; }
  void SetNumIid(CGoodsNumIID numIid);

 private:
  CXTPReportRecordItemText m_fields[kFieldCount];
  CGoodsNumIID m_numIid;
};

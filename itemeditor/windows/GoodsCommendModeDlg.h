// CGoodsCommendModeDlg (dialog 237, "宝贝推荐模版"): the simple recommendation-template editor,
// whose block is a centred table of the items' pictures with their titles and prices.
#pragma once

#include "itemeditor/windows/GoodsCommendModeDlgBase.h"

#define IDD_GOODS_COMMEND_MODE 237

class CGoodsCommendModeDlg : public CGoodsCommendModeDlgBase {
 public:
  explicit CGoodsCommendModeDlg(CWnd* parent = nullptr);

  // The simple layout: a table of cells per row by picture size, each cell the item's main
  // picture (the marketplace's resized copy), its title and its price, linked to its page. An
  // item missing from the items table gets no cell but counts for the rows.
  static CString BuildHtml(const CArray<CGoodsNumIID>& items, LPCSTR modeId, LPCSTR title, int picSize,
                           int showTitles, int showPrices);

 protected:
  const char* LoadColumnList() const override;
  int TemplateType() const override { return 0; }
  CString BuildHtmlFromControls(const CArray<CGoodsNumIID>& items) override;
  CString NewTemplateHtml() override;
};

// CGoodsCommendModeAdvancedDlg (dialog 245, "高级宝贝推荐模版"): the advanced recommendation-
// template editor, whose block is a list of picture entries (the main picture and the item's
// picture links, filtered by name, consecutive or alternating), with form width and spacings.
#pragma once

#include <vector>

#include "itemeditor/windows/GoodsCommendModeDlgBase.h"

#define IDD_GOODS_COMMEND_MODE_ADVANCED 245

// Controls of the advanced editor only.
enum : UINT {
  IDC_COMMEND_FORMWIDTH = 1511,
  IDC_COMMEND_TOP = 1512,
  IDC_COMMEND_LEFT = 1513,
  IDC_COMMEND_RIGHT = 1514,
  IDC_COMMEND_BOTTOM = 1515,
  IDC_COMMEND_PERROW = 1516,
  IDC_COMMEND_HIDEMAIN = 1400,
  IDC_COMMEND_CONSECUTIVE = 1364,
  IDC_COMMEND_FILTER = 1388,
  IDC_COMMEND_KEEP_UNMATCHED = 1377,
  IDC_COMMEND_KEYWORDS = 1673,
};

// One listed item as the advanced layout shows it.
struct CommendItem {
  CString price;
  CString title;
  CString detail_url;
  std::vector<CString> pictures;
};

class CGoodsCommendModeAdvancedDlg : public CGoodsCommendModeDlgBase {
 public:
  explicit CGoodsCommendModeAdvancedDlg(CWnd* parent = nullptr);

  // The items found in the items table, in order, each with its main picture (unless hidden)
  // and its picture links (goodspic by position), the links filtered by name when the filter
  // is on: kept when a keyword is part of the name (keep matching) or when none is.
  static std::vector<CommendItem> GatherItems(const CArray<CGoodsNumIID>& items, int filterOn, LPCSTR keywords,
                                              int keepMatching, int hideMainPicture);
  // The advanced layout: one floating entry per picture, consecutive per item or alternating
  // between the items pass by pass.
  static CString BuildHtml(const CArray<CGoodsNumIID>& items, LPCSTR modeId, LPCSTR title, int picSize,
                           int showTitles, int showPrices, int consecutive, int filterOn, LPCSTR keywords,
                           int keepMatching, int hideMainPicture, int wideForm, int left, int top, int right,
                           int bottom);

  DECLARE_MESSAGE_MAP()

 protected:
  void InitLayoutControls() override;
  const char* LoadColumnList() const override;
  void LoadLayoutColumns(CppSQLite3Table& row) override;
  void SaveLayoutColumns(Columns& columns) override;
  int TemplateType() const override { return 1; }
  CString BuildHtmlFromControls(const CArray<CGoodsNumIID>& items) override;
  CString NewTemplateHtml() override;
  void OnLayoutChange();

  CComboBox m_wndFormWidth;
  // Top, left, right, bottom.
  CComboBox m_wndSpacing[4];
};

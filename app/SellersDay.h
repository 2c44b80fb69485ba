// A seller's day in the running program, done as the seller does it through the program's
// own windows and commands (the messages they send), each step checked where it lands: in the
// local store and on the demo marketplace. The download of the shop; the on-sale list sorted
// and filtered; an item opened in the editor, changed and saved; the edit uploaded; a copy of
// it published as a new item; the shop exported as a package and imported back. A picture of
// each window on the way.
#pragma once

#include <string>

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"

class CDemoMarket;
class CGoodsDetailFrame;
class CGoodsReportCtrl;
class CMainFrame;
class CMerchoraApp;

class CSellersDay {
 public:
  // `folder` is the program folder (the package goes there).
  CSellersDay(CMerchoraApp& app, CDemoMarket& market, const std::string& folder);
  // Every step in order; a failing step ends the check.
  void Walk();

  // After a restart: the on-sale list as the day left it, the edited item with its title.
  void CheckListsAfterRestart(const CGoodsNumIID& edited);
  const CGoodsNumIID& EditedItem() const { return m_item; }

 private:
  void Download();
  void SortAndFilter();
  void EditItem();
  void UploadEdit();
  void PublishCopy();
  void ExportAndImport();

  CMainFrame& Main() const;
  // The report of the view, shown through the navigation tree the seller clicks.
  CGoodsReportCtrl* ShowOnSale();
  CGoodsReportCtrl* ShowLocal();
  CGoodsReportCtrl* WaitLoaded(CGoodsReportCtrl* report, int rows, const char* what);
  // A row double-clicked as the seller opens an item: the docked editor shows it.
  CGoodsDetailFrame* OpenInEditor(CGoodsReportCtrl* report, const CGoodsNumIID& item);
  // The rows' checks: only the item checked, then the goods frame's upload command.
  void CheckOnly(CGoodsReportCtrl* report, const CGoodsNumIID& item);
  int Count(const char* sql);
  CString Text(const char* sql);

  CMerchoraApp& m_app;
  CDemoMarket& m_market;
  std::string m_folder;
  CGoodsNumIID m_item;       // the item edited
  CString m_editedTitle;     // its new title (the program's text)
  CGoodsNumIID m_copy;       // the local copy published
  CString m_copyTitle;
  int m_onsale = 0;          // items on sale after the download
};

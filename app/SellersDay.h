// A seller's day in the running program, done as the seller does it through the program's
// own windows and commands (the messages they send), each step checked where it lands: in the
// local store and on the demo marketplace. The download of the shop; the on-sale list sorted
// and filtered; an item opened in the editor, changed and saved; the edit uploaded; a copy of
// it published as a new item; the shop exported as a package and imported back. A picture of
// each window on the way.
#pragma once

#include <string>

#include "app/CheckDay.h"

class CGoodsDetailFrame;

class CSellersDay : public CCheckDay {
 public:
  // The package goes into the program folder.
  using CCheckDay::CCheckDay;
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

  // A row double-clicked as the seller opens an item: the docked editor shows it.
  CGoodsDetailFrame* OpenInEditor(CGoodsReportCtrl* report, const CGoodsNumIID& item);

  CGoodsNumIID m_item;       // the item edited
  CString m_editedTitle;     // its new title (the program's text)
  CGoodsNumIID m_copy;       // the local copy published
  CString m_copyTitle;
  int m_onsale = 0;          // items on sale after the download
};

// What both parts of the seller's day share: the running program, the demo marketplace and
// the program folder, and the seller's ways through the item lists (a list shown through the
// navigation tree, rows ticked or clicked, the upload task of a launch watched to its end)
// and a look into the local store.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/Wnd.h"

class CBatchGoodsReportRecord;
class CDemoMarket;
class CDialog;
class CGoodsReportCtrl;
class CMainFrame;
class CMerchoraApp;
class CTreeCtrl;
class CUploadTaskFrame;

// The item_state of the on-sale list and of the local items.
constexpr int kOnSaleBand = 8192;
constexpr int kLocalBand = 1;

// The program's text (GBK) as UTF-8, as the demo marketplace holds it.
std::string Utf8(const CString& text);
// Dialogs shown modally while a step runs: the step's hand acts on each once it is shown
// (on the dialog's own thread, inside its modal loop); nullptr ends it.
void OnDialogs(std::function<void(CDialog*)> hand);
// True when the item is one of the items.
bool Holds(const std::vector<CGoodsNumIID>& items, const CGoodsNumIID& item);
// The first node of the tree (depth first) with the text, or nullptr.
HTREEITEM FindNode(CTreeCtrl& tree, const char* text);
// The node chosen as the seller clicks it: the tree tells its pane.
void Choose(CTreeCtrl& tree, const char* text);
// The item row of the report's visible row, or nullptr for a group row.
CBatchGoodsReportRecord* RecordAt(CGoodsReportCtrl* report, int row);
// The picture-space category picker answered with the category (a picture of it taken under
// the name `png`, when given); false for any other dialog.
bool AnswerPictureCategory(CDialog* dialog, const char* category, const char* png);
// Every file chooser answered with the paths, as the seller picks them (the check's own files,
// whose paths are ASCII); none: the choosers are left to nobody again.
void AnswerChoosers(const std::vector<std::string>& paths);
// The first visible top-level window of this thread of the class T, or nullptr.
template <class T>
T* FindShownWindow();
HWND FindShownWindowIf(const std::function<bool(HWND)>& match);

// Upload tasks run on threads of their own: while watched, the check sees which task window
// a launch made.
void WatchUploadTasks(bool on);
// The task window of the launch just made, once its items have all ended.
CUploadTaskFrame* WatchUploadTask(const char* what);
void CloseUploadTask(CUploadTaskFrame* task);

class CCheckDay {
 public:
  // `folder` is the program folder (the day's files go there).
  CCheckDay(CMerchoraApp& app, CDemoMarket& market, const std::string& folder);

 protected:
  CMainFrame& Main() const;
  // The report of the view, shown through the navigation tree the seller clicks.
  CGoodsReportCtrl* ShowOnSale();
  CGoodsReportCtrl* ShowLocal();
  CGoodsReportCtrl* WaitLoaded(CGoodsReportCtrl* report, int rows, const char* what);
  // The rows' checks: only the items checked (any others unchecked).
  void CheckOnly(CGoodsReportCtrl* report, const std::vector<CGoodsNumIID>& items);
  // A click on the item's row (twice: a double click, which opens the item).
  void ClickRow(CGoodsReportCtrl* report, const CGoodsNumIID& item, bool twice);
  // The first value of a query of the local store.
  int Count(const char* sql);
  CString Text(const char* sql);
  // The first column of every row of a query.
  std::vector<CString> Column(const char* sql);

  CMerchoraApp& m_app;
  CDemoMarket& m_market;
  std::string m_folder;
};

template <class T>
T* FindShownWindow() {
  HWND found =
      FindShownWindowIf([](HWND hwnd) { return dynamic_cast<T*>(CWnd::FromHandlePermanent(hwnd)) != nullptr; });
  return found ? dynamic_cast<T*>(CWnd::FromHandlePermanent(found)) : nullptr;
}

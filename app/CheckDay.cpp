/*
 * Drives the program's item lists, dialogs and upload windows as a seller would, and reads the
 * local store to see the result. Waits go through WaitFor, which pumps the GUI thread and ends the
 * process when time runs out, so callers have no error to handle. An upload launch needs a fixed
 * order: WatchUploadTasks(true) before it, WatchUploadTask after it, then CloseUploadTask. g_task
 * carries the window from the task's worker thread to the waiting GUI thread.
 */
#include "app/CheckDay.h"

#include <algorithm>
#include <atomic>

#include "app/CheckSupport.h"
#include "foundation/CodePage.h"
#include "itemlists/BatchGoodsReportRecord.h"
#include "itemlists/GoodsReportCtrl.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "publishing/UploadTaskFrame.h"
#include "publishing/UploadTaskKinds.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"
#include "store/LocalDB.h"

namespace {

// The upload task window of a launch, as the task's own worker thread starts it.
std::atomic<CUploadTaskFrame*> g_task{nullptr};

// A node's whole subtree is searched before its next sibling. TVI_ROOT is no real node, so the top
// level starts from GetRootItem; a node without children ends the loop at once and yields nullptr.
HTREEITEM FindNodeBelow(CTreeCtrl& tree, const char* text, HTREEITEM parent) {
  for (HTREEITEM i = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); i;
       i = tree.GetNextSiblingItem(i)) {
    if (tree.GetItemText(i) == text) return i;
    if (HTREEITEM below = FindNodeBelow(tree, text, i)) return below;
  }
  return nullptr;
}

// A point inside the row, found as the report itself maps points to rows.
CPoint PointOfRow(CGoodsReportCtrl* report, CXTPReportRow* row) {
  // Hit testing can find the row only while it is on the screen, so the list is scrolled first and
  // the pump lets it settle.
  report->EnsureVisible(row);
  UiPumpFor(100);
  CRect client;
  report->GetClientRect(&client);
  // Probing every 3 pixels finds the row within 2 pixels of its top edge, and the extra 2 move the
  // point off that edge. With a row starting at y = 21, the probe at 20 misses, 23 hits and 25 is
  // returned. This holds for rows at least 5 pixels high.
  for (int y = 2; y < client.bottom; y += 3)
    if (report->HitTest(CPoint(60, y)) == row) return CPoint(60, y + 2);
  Fail("the row is not on the screen");
}

}  // namespace

std::string Utf8(const CString& text) { return AnsiToUtf8String(text).GetString(); }

void OnDialogs(std::function<void(CDialog*)> hand) { UiSetModalDialogHook(std::move(hand)); }

bool Holds(const std::vector<CGoodsNumIID>& items, const CGoodsNumIID& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

HTREEITEM FindNode(CTreeCtrl& tree, const char* text) { return FindNodeBelow(tree, text, TVI_ROOT); }

void Choose(CTreeCtrl& tree, const char* text) {
  HTREEITEM node = FindNode(tree, text);
  if (!node) Fail(std::string("the navigation has no node ") + text);
  // Selecting the node that is already selected is no change, and the tree would not notify its
  // pane. Clearing the selection first makes the next line a change in either case.
  tree.SelectItem(nullptr);
  tree.SelectItem(node);
}

CBatchGoodsReportRecord* RecordAt(CGoodsReportCtrl* report, int row) {
  CXTPReportRow* r = report->GetRows()->GetAt(row);
  // A record of another type also gives nullptr through the dynamic_cast, so callers test the
  // result for each row.
  return r && !r->IsGroupRow() ? dynamic_cast<CBatchGoodsReportRecord*>(r->GetRecord()) : nullptr;
}

bool AnswerPictureCategory(CDialog* dialog, const char* category, const char* png) {
  // False tells a dialog hook that the dialog is still unanswered, so it can try something else.
  if (!dynamic_cast<CPictureCategorySelectDlg*>(dialog)) return false;
  auto* tree = static_cast<CTreeCtrl*>(dialog->GetDlgItem(IDC_PICCAT_TREE));
  // The tree may still be filling when the dialog comes up. The node is looked up again after the
  // wait, and the picture is taken before IDOK can close the dialog.
  WaitFor([&] { return FindNode(*tree, category) != nullptr; }, "the picture categories");
  tree->SelectItem(FindNode(*tree, category));
  if (png) Png(dialog->m_hWnd, png);
  Click(dialog->m_hWnd, IDOK);
  return true;
}

void AnswerChoosers(const std::vector<std::string>& paths) {
  if (paths.empty()) {
    SetFileChooserHook(nullptr);
    return;
  }
  // The paths are captured by copy because the hook is called after this function has returned.
  SetFileChooserHook([paths](const FileChooserRequest&, FileChooserAnswer* answer) {
    answer->paths.clear();
    // Characters are copied one by one without decoding, which is correct for ASCII paths only.
    for (const std::string& p : paths) answer->paths.emplace_back(p.begin(), p.end());
    return true;
  });
}

// Sees only windows of the calling thread, so it has to be called on the thread that owns them.
// The callback captures nothing, as a plain function pointer is needed; its state travels through
// the LPARAM.
HWND FindShownWindowIf(const std::function<bool(HWND)>& match) {
  struct Search {
    const std::function<bool(HWND)>* match;
    HWND found;
  } search{&match, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (::IsWindowVisible(h) && (*s->match)(h)) s->found = h;
        // FALSE ends the enumeration, so the first match is kept.
        return s->found == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void WatchUploadTasks(bool on) {
  // Forgets the window of an earlier launch, which would otherwise satisfy the next
  // WatchUploadTask at once.
  g_task = nullptr;
  if (!on) {
    SetUploadTaskRunner(nullptr);
    return;
  }
  // The window's own body for the tasks of the day (the items', the fission's).
  SetUploadTaskRunner([](CUploadTaskFrame* frame) {
    // Stored before the work starts, so the GUI thread can watch the window while the tasks run.
    g_task = frame;
    return frame->GetTaskKind() == UPLOAD_TASK_FISSION ? frame->RunFissionTasks() : frame->RunItemTasks();
  });
}

CUploadTaskFrame* WatchUploadTask(const char* what) {
  WaitFor([] { return g_task.load() != nullptr; }, std::string("the upload window of ") + what);
  CUploadTaskFrame* task = g_task.load();
  ExpectInFront(task->m_hWnd, std::string("the upload window of ") + what);
  // Both conditions are needed: a task that is not running but still has items pending has not
  // ended.
  WaitFor([task] { return !task->IsRunning() && task->GetPendingCount() <= 0; },
          std::string("the upload of ") + what + " to end");
  // Lets the GUI thread handle messages still queued for the window before the caller reads it.
  UiPumpFor(300);
  return task;
}

void CloseUploadTask(CUploadTaskFrame* task) {
  // The handle is copied because the frame object may be gone once its window closes. The wait
  // uses the handle alone, and the caller must not use `task` afterwards.
  HWND hwnd = task->m_hWnd;
  ::PostMessage(hwnd, WM_CLOSE, 0, 0);
  WaitFor([hwnd] { return !::IsWindow(hwnd); }, "the upload window to close");
  g_task = nullptr;
}

// ---- the day ---------------------------------------------------------------------------------

CCheckDay::CCheckDay(CMerchoraApp& app, CDemoMarket& market, const std::string& folder)
    : m_app(app), m_market(market), m_folder(folder) {}

// The cast is unchecked and the pointer is dereferenced, so this may be called only while the main
// frame exists.
CMainFrame& CCheckDay::Main() const { return *static_cast<CMainFrame*>(m_app.GetMainFrame()); }

int CCheckDay::Count(const char* sql) { return m_app.GetLocalDB().UserGetTable(sql).GetIntField(0, 0); }

CString CCheckDay::Text(const char* sql) { return m_app.GetLocalDB().UserGetTable(sql).GetStringField(0, ""); }

// A NULL value becomes an empty string, so the result keeps one entry per row, in the query's
// order.
std::vector<CString> CCheckDay::Column(const char* sql) {
  CppSQLite3Table rows = m_app.GetLocalDB().UserGetTable(sql);
  std::vector<CString> values;
  for (int i = 0; i < rows.NumRows(); ++i) {
    rows.SetRow(i);
    values.push_back(rows.GetStringField(0, ""));
  }
  return values;
}

// Waits for the exact row count as well as the loaded flag. The count takes in group rows, which
// RecordAt skips.
CGoodsReportCtrl* CCheckDay::WaitLoaded(CGoodsReportCtrl* report, int rows, const char* what) {
  if (!report) Fail(std::string("no report for ") + what);
  WaitFor([&] { return report->IsLoaded() && report->GetRows()->GetCount() == rows; },
          std::string(what) + " with " + std::to_string(rows) + " rows");
  return report;
}

// SendMessage returns after the shortcut is handled, so the pane is switched before its tree is
// used. Nothing here waits for the items: pass the result through WaitLoaded before reading rows.
CGoodsReportCtrl* CCheckDay::ShowOnSale() {
  CShopManageFrame* shop = Main().GetShopFrame();
  shop->SendMessage(WM_SELECT_SHORTCUT, ID_SHORTCUT_ONSALE);
  Choose(shop->GetOnsalePane().GetTree(), "线上出售中宝贝");
  return shop->GetGoodsReport(kOnSaleBand);
}

CGoodsReportCtrl* CCheckDay::ShowLocal() {
  CShopManageFrame* shop = Main().GetShopFrame();
  shop->SendMessage(WM_SELECT_SHORTCUT, ID_SHORTCUT_LOCAL);
  Choose(shop->GetLocalPane().GetTree(), "库存的所有宝贝");
  return shop->GetGoodsReport(kLocalBand);
}

// Rows not named are unchecked, which clears ticks left by an earlier step. The items must be
// distinct, since the final comparison uses the length of the list.
void CCheckDay::CheckOnly(CGoodsReportCtrl* report, const std::vector<CGoodsNumIID>& items) {
  for (int i = 0; i < report->GetRows()->GetCount(); ++i)
    if (CBatchGoodsReportRecord* r = RecordAt(report, i)) r->SetChecked(Holds(items, r->GetNumIid()));
  CArray<CGoodsNumIID> checked;
  // Catches items that are not in the list: with three asked for and one missing, two are checked
  // and the check fails.
  if (report->GetCheckedItems(checked) != int(items.size()))
    Fail("only " + std::to_string(checked.GetSize()) + " of " + std::to_string(items.size()) +
         " rows could be checked");
}

void CCheckDay::ClickRow(CGoodsReportCtrl* report, const CGoodsNumIID& item, bool twice) {
  CBatchGoodsReportRecord* record = report->FindRecord(item);
  CXTPReportRow* row = record ? report->GetRows()->Find(record) : nullptr;
  if (!row) Fail("the item " + std::string(item.ToString().GetString()) + " is not in the list");
  UiTestClick(report->m_hWnd, PointOfRow(report, row), twice ? TRUE : FALSE);
  // The click's effects may arrive as posted messages; they are handled before the caller looks at
  // the result.
  WaitPosted(report->m_hWnd);
}

#pragma once
// The custom CSV dialogs' bench: the CSV exchange's scratch account, a small generator of CSV
// files in UTF-16LE, UTF-8 or GBK, the two dialogs made on the test's (GUI) thread and driven
// by their messages, and a host whose picture paths can hold the worker at a point.

#include <functional>
#include <string>
#include <vector>

#include "csvexchange/ExportCSVDlg.h"
#include "csvexchange/ImportCSVDlg.h"
#include "csvexchange/tests/PackageFixture.h"
#include "foundation/FileUtil.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/WinUser.h"

namespace customcsvtest {

using namespace csvtest;

enum class Encoding { Utf16Le, Utf8, Gbk };
using CsvRows = std::vector<std::vector<std::string>>;

// The rows as a file: cells (GBK) joined by TAB, rows ended by CR LF, in the encoding.
inline void WriteCsv(const std::string& path, const CsvRows& rows, Encoding encoding = Encoding::Utf16Le) {
  std::string text;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "\t" : "") + row[i];
    text += "\r\n";
  }
  if (encoding == Encoding::Utf16Le) Put(path, "\xFF\xFE" + Utf16Le(text));
  else if (encoding == Encoding::Utf8) Put(path, Utf8(text));
  else Put(path, text);
}

// The log window's lines (GBK), without empty ones.
inline std::vector<std::string> Lines(const CString& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text.str()) {
    if (c == '\r' || c == '\n') {
      if (!line.empty()) out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// A button's click as its parent hears it.
inline void Press(CWnd& dialog, int id) {
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, id)));
}
inline CString Text(CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text;
}

// Answers the file choosers shown while it lives with the path (ASCII), noting their titles.
class ChooserAnswer {
 public:
  explicit ChooserAnswer(const std::string& path) {
    SetFileChooserHook([this, path](const FileChooserRequest& request, FileChooserAnswer* answer) {
      titles.push_back(request.title);
      answer->paths.push_back(std::u16string(path.begin(), path.end()));
      return true;
    });
  }
  ~ChooserAnswer() { SetFileChooserHook(nullptr); }
  std::vector<std::u16string> titles;
};

// The application as the dialogs see it, with a hook run where a picture path is asked for.
class CustomCsvHost : public FakeCsvHost {
 public:
  CString MakePicturePath(int itemState, const char* numIid) const override {
    if (onPicturePath) onPicturePath();
    return FakeCsvHost::MakePicturePath(itemState, numIid);
  }
  // The hook runs once, at the next new local item.
  int NewLocalItemId() override {
    std::function<void()> hook;
    hook.swap(onNewLocalItem);
    if (hook) hook();
    return FakeCsvHost::NewLocalItemId();
  }
  std::function<void()> onPicturePath;
  std::function<void()> onNewLocalItem;
};

class CustomCsvTest : public CsvTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    CsvTest::SetUp();
    custom.db = &db;
    custom.dataDir = host.dataDir;
    custom.goodsFrame = goods.hwnd();
    SetCsvExchangeHost(&custom);
  }
  void TearDown() override {
    SetCsvExchangeHost(nullptr);
    CsvTest::TearDown();
  }

  // A record of the state with a title, not stored.
  static CGoodsInfo Record(LONGLONG number, int state, const char* title) {
    CGoodsInfo g;
    g.num_iid = number;
    g.item_state = state;
    g.title = title;
    return g;
  }
  // A stored item of the state with a title, an outer id and a price.
  CGoodsInfo Stored(LONGLONG number, int state, const char* title, const char* outerId = "") {
    CGoodsInfo g = Record(number, state, title);
    g.outer_id = outerId;
    g.price = "9.90";
    g.num = 3;
    g.desc = "<p>原描述</p>";
    StoreItem(g);
    return g;
  }
  CGoodsInfo Item(LONGLONG number, int state) {
    CGoodsInfo g;
    EXPECT_EQ(1, db.GetItem(CGoodsNumIID(number), state, &g)) << number;
    return g;
  }

  // Pumps until the dialog's run is over.
  template <class Dialog>
  bool WaitIdle(Dialog& dialog) {
    return UiPumpUntil([&] { return dialog.GetRunState() == 0; }, kEventWaitMs);
  }
  CustomCsvHost custom;
  LogWindow goods;
};

// The import dialog, made modeless for the test and set as a seller sets it.
class ImportDialog {
 public:
  ImportDialog() { dialog.Create(IDD_IMPORTCSVDLG, nullptr); }
  ~ImportDialog() { dialog.DestroyWindow(); }
  // The file chosen with "加载文件"; 1 when it loaded (the start button is enabled then).
  int Load(const std::string& path) {
    ChooserAnswer chooser(path);
    Press(dialog, IDC_IMPORTCSV_BROWSE);
    return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, IDOK)) ? 1 : 0;
  }
  // The path typed into the box, then loaded.
  int LoadTyped(const std::string& path) {
    dialog.SetDlgItemText(IDC_IMPORTCSV_PATH, path.c_str());
    return dialog.LoadCsvFile();
  }
  // Mode 1 (add) with its filters, or mode 2 (modify) with the modify-local flag.
  void AddMode(bool online, bool local, int key = 1) {
    Choose(IDC_IMPORTCSV_ADD);
    dialog.CheckDlgButton(IDC_IMPORTCSV_FILTER_ONLINE, online ? BST_CHECKED : BST_UNCHECKED);
    dialog.CheckDlgButton(IDC_IMPORTCSV_FILTER_LOCAL, local ? BST_CHECKED : BST_UNCHECKED);
    dialog.SendDlgItemMessage(IDC_IMPORTCSV_ADD_KEY, CB_SETCURSEL, WPARAM(key - 1), 0);
  }
  void ModifyMode(int key, bool local) {
    Choose(IDC_IMPORTCSV_MODIFY);
    dialog.CheckDlgButton(IDC_IMPORTCSV_MODIFY_LOCAL, local ? BST_CHECKED : BST_UNCHECKED);
    dialog.SendDlgItemMessage(IDC_IMPORTCSV_MODIFY_KEY, CB_SETCURSEL, WPARAM(key - 1), 0);
  }
  // Presses "开始导入" and waits for the run to end; the log's lines.
  std::vector<std::string> Run() {
    Press(dialog, IDOK);
    EXPECT_TRUE(UiPumpUntil([&] { return dialog.GetRunState() == 0; }, kEventWaitMs));
    return Lines(Text(dialog, IDC_IMPORTCSV_LOG));
  }
  CImportCSVDlg dialog;

 private:
  void Choose(int radio) {
    dialog.CheckRadioButton(IDC_IMPORTCSV_ADD, IDC_IMPORTCSV_MODIFY, radio);
    Press(dialog, radio);
  }
};

// The export dialog, made modeless and shown for the test, with its column chooser.
class ExportDialog {
 public:
  ExportDialog(const CArray<CGoodsNumIID>& items, int kind) {
    dialog.SetItems(items, kind);
    dialog.Create(IDD_EXPORTCSVDLG, nullptr);
    dialog.ShowWindow(SW_SHOW);
  }
  ~ExportDialog() { dialog.DestroyWindow(); }
  CExportCSVFieldReport& Report() { return dialog.GetFieldReport(); }
  // "goodsid,tick,name;" of every row in order.
  std::string Rows() {
    std::string out;
    for (int i = 0; i < Report().GetRecords()->GetCount(); ++i) {
      CExportCSVFieldReportRecord* r = Report().RecordAt(i);
      out += std::to_string(r->GetGoodsId()) + "," + (r->IsChecked() ? "1" : "0") + "," + r->GetExportName().GetString() + ";";
    }
    return out;
  }
  // Ticks only the fields named (in the chooser's order).
  void TickOnly(std::initializer_list<int> ids) {
    Report().SetAllChecks(0);
    for (int i = 0; i < Report().GetRecords()->GetCount(); ++i)
      for (int id : ids)
        if (Report().RecordAt(i)->GetGoodsId() == id) Report().RecordAt(i)->SetChecked(TRUE);
  }
  void Export(const std::string& path) {
    dialog.SetDlgItemText(IDC_EXPORTCSV_PATH, path.c_str());
    Press(dialog, IDOK);
    EXPECT_TRUE(UiPumpUntil([&] { return dialog.GetRunState() == 0; }, kEventWaitMs));
  }
  // The client point in the middle of the row's first cell, found by asking the report.
  CPoint RowPoint(int row, bool upper = false) {
    CXTPReportRow* wanted = Report().GetRows()->GetAt(row);
    int top = -1, bottom = -1;
    for (int y = 0; y < 2000; ++y) {
      if (Report().HitTest(CPoint(40, y)) == wanted) {
        if (top < 0) top = y;
        bottom = y;
      } else if (top >= 0) {
        break;
      }
    }
    return CPoint(40, upper ? top + 1 : (top + bottom) / 2);
  }
  CExportCSVDlg dialog;
};

}  // namespace customcsvtest

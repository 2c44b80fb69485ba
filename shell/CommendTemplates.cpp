#include "shell/CommendTemplates.h"

#include "batch/UpdateGoodsDescDlg.h"
#include "foundation/HtmlDocument.h"
#include "foundation/windows/ProgressFrame.h"
#include "itemeditor/windows/GoodsCommendModeAdvancedDlg.h"
#include "itemeditor/windows/GoodsCommendModeDlg.h"
#include "itemeditor/windows/GoodsCommendModeManageFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShellCommandHost.h"
#include "store/LocalDB.h"

#include <cstring>
#include <vector>

int IsCommendTemplateTitle(const char* title) {
  return title && strlen(title) == 45 && strncmp(title, "pelvoranixte_", 13) == 0;
}

int RemoveCommendTemplateBlocks(const char* desc, CString& body) {
  CHtmlDocument document;
  if (!document.LoadHtmlText(desc ? desc : "", 0, CP_ACP)) return -1;
  CHtmlElement root = document.GetBody();
  // The marked blocks are collected first: removing one changes the live collection.
  CHtmlElementCollection divs = root.GetElementsByTagName("div");
  std::vector<CHtmlElement> marked;
  for (LONG i = 0; i < divs.GetLength(); ++i) {
    CHtmlElement div = divs.Item(i);
    if (IsCommendTemplateTitle(div.GetAttribute("title"))) marked.push_back(div);
  }
  for (CHtmlElement& div : marked) div.RemoveNode(TRUE);
  if (!marked.empty()) body = root.GetInnerHTML();
  return int(marked.size());
}

int CMerchoraApp::RemoveCommendTemplates(int itemState, const CArray<CGoodsNumIID>& items) {
  if (items.GetSize() == 0) return 0;
  IShellCommandHost& host = GetShellCommandHost();
  CProgressFrame* progress =
      ShowProgressFrame("卸载Zarvik网店管理软件宝贝推荐的模板进度条", host.MainWindow());
  if (progress) {
    progress->SetRange(0, int(items.GetSize()));
    progress->SetStep(1);
    progress->SetPos(0);
  }
  CLocalDB* db = LocalDB();
  const char* columns = "num_iid,desc,item_state";
  for (INT_PTR i = 0; db && i < items.GetSize(); ++i) {
    CGoodsInfo goods;
    if (!db->GetItemColumns(items[i], itemState, columns, &goods)) continue;
    CString body;
    int removed = RemoveCommendTemplateBlocks(goods.desc, body);
    if (removed < 0) continue;  // a description that does not parse is left alone
    if (removed > 0) {
      goods.edit_state = 8;
      goods.desc = body;
      db->UpdateItemColumnsAndNotify(columns, itemState, &goods, 0);
    }
    if (progress) progress->StepIt();
  }
  if (progress) progress->DestroyWindow();
  host.ReloadGoodsView(itemState);
  return 1;
}

void CMerchoraApp::OpenCommendModeEditor(int advanced, const CArray<CGoodsNumIID>& keys) {
  auto run = [&keys](CGoodsCommendModeDlgBase& dialog) {
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) dialog.AddItem(keys[i]);
    dialog.DoModal();
  };
  if (advanced) {
    CGoodsCommendModeAdvancedDlg dialog;
    run(dialog);
  } else {
    CGoodsCommendModeDlg dialog;
    run(dialog);
  }
}

void CMerchoraApp::OpenCommendModeManager(CWnd* parent) {
  auto* frame = static_cast<CGoodsCommendModeManageFrame*>(CGoodsCommendModeManageFrame::CreateObject());
  // A frame whose window could not be made is gone with it.
  if (!frame->Create(nullptr, "宝贝推荐模板管理", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, parent)) return;
  frame->UpdateWindow();
  frame->ShowWindow(SW_SHOW);
}

int CMerchoraApp::UpdateCommendModesInDescriptions(const CArray<CGoodsNumIID>& keys) {
  CUpdateGoodsDescDlg dialog;
  int loaded = dialog.LoadSelectedItems(keys);
  if (loaded > 0) dialog.DoModal();
  return loaded;
}

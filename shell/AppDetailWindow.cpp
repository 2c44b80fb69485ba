// The application's item detail windows: the standalone window other pieces open on one item,
// and the object the item-list frame docks in its detail pane.
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/WindowUtils.h"

CGoodsDetailFrame* CMerchoraApp::OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* parent,
                                                      int showBar) {
  auto* frame = static_cast<CGoodsDetailFrame*>(RUNTIME_CLASS(CGoodsDetailFrame)->CreateObject());
  if (!frame) return nullptr;
  frame->SetShowOperateBar(showBar);
  RECT rect;
  GetCenteredScreenRect(&rect, 800, 600);
  // A window that fails to come up deletes its object.
  if (!frame->Create(nullptr, title ? title : "", WS_OVERLAPPEDWINDOW, rect, parent)) return nullptr;
  if (CComboBox* postage = frame->GetPostageTemplateCombo()) FillPostageCombo(postage);
  frame->SetItem(item);
  frame->UpdateWindow();
  frame->CenterWindow();
  frame->ShowWindow(SW_SHOW);
  return frame;
}

IGoodsDetailPaneWnd* CMerchoraApp::CreateGoodsDetailWindow() {
  return static_cast<CGoodsDetailFrame*>(RUNTIME_CLASS(CGoodsDetailFrame)->CreateObject());
}

// The item-list frame's recommendation-template commands: the simple and the advanced editor
// for the checked items, the template manager, the batch step that puts templates into the
// checked items' descriptions and the removal of every block from them. The windows belong
// to the item editor and batch editing; the application opens them.
#include "itemlists/GoodsFrame.h"
#include "itemlists/ItemListsHost.h"
#include "platform/ui/MessageBox.h"

BOOL CGoodsFrame::CheckedItemsOrTell(CArray<CGoodsNumIID>& keys, int& view, LPCSTR emptyText) {
  GetCheckedItems(keys, view);
  if (keys.GetSize() > 0) return TRUE;
  MessageBox(emptyText, "操作提示", MB_OK | MB_ICONINFORMATION);
  return FALSE;
}

void CGoodsFrame::OnCommendModeNew() {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!CheckedItemsOrTell(keys, view, "请勾选添加到宝贝推荐模版的记录")) return;
  if (IItemListsHost* host = GetItemListsHost()) host->OpenCommendModeEditor(0, keys);
}

void CGoodsFrame::OnCommendModeNewAdvanced() {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!CheckedItemsOrTell(keys, view, "请勾选添加到高级宝贝推荐模版的记录")) return;
  if (IItemListsHost* host = GetItemListsHost()) host->OpenCommendModeEditor(1, keys);
}

void CGoodsFrame::OnCommendModeManage() {
  if (IItemListsHost* host = GetItemListsHost()) host->OpenCommendModeManager(this);
}

void CGoodsFrame::OnCommendModeDescriptions() {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!CheckedItemsOrTell(keys, view, "请勾选要修改宝贝推荐模版的记录")) return;
  if (IItemListsHost* host = GetItemListsHost()) host->UpdateCommendModesInDescriptions(keys);
}

void CGoodsFrame::OnCommendModeRemove() {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!CheckedItemsOrTell(keys, view, "请勾选需要清除推荐模板的宝贝记录")) return;
  if (MessageBox("确认清除勾选的宝贝使用的推荐模板？", "操作提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (IItemListsHost* host = GetItemListsHost()) host->RemoveCommendTemplates(view, keys);
}

// The item commands of the goods report's context menu: copying the checked items into the
// program's copy buffer and pasting them as new local items with their pictures and a record
// of their source, the item's pages, texts of the selected rows to the clipboard and the
// description-picture mover.

#include <cstdlib>

#include "foundation/ChosenPictures.h"
#include "foundation/TextList.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemCopyBuffer.h"
#include "itemlists/ItemListsHost.h"
#include "platform/base/FileApi.h"
#include "service/ServiceHost.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

// The copy buffer gets the report's view and its checked keys; the mode when any were copied.
void FillCopyBuffer(CGoodsReportCtrl* report, int mode) {
  g_copySourceView = report->GetView();
  g_copiedItems.RemoveAll();
  report->GetCheckedItems(g_copiedItems);
  g_copyMode = g_copiedItems.GetSize() > 0 ? mode : 0;
}

}  // namespace

void CGoodsReportCtrl::OnCopyChecked() { FillCopyBuffer(this, 1); }

void CGoodsReportCtrl::CopyCheckedAlt() { FillCopyBuffer(this, 2); }

namespace {

// The new local item's main picture: a copy of the source's file when the account's picture
// folders vouch for it (CopyItemPicture). A file outside them keeps its path, so the upload
// still asks about it; one that is missing or cannot be copied leaves the path empty, so the
// item names no picture that is not there.
CString CopyMainPicture(IItemListsHost* host, const CString& source, CGoodsNumIID newNumIid) {
  CString target = host->MakePicturePathByNumIid(1, newNumIid);
  if (target.IsEmpty()) return CString();
  switch (CopyItemPicture(GetServiceHost().UserDataDir(), source, target)) {
    case ItemPictureCopy::kCopied: return target;
    case ItemPictureCopy::kLeftOutside: return source;
    default: return CString();
  }
}

void RecordSource(CLocalDB* db, IItemListsHost* host, const CGoodsInfo& goods, const CString& sourceNumIid) {
  CItemSourceInfo source;
  source.num_iid = goods.num_iid.ToString();
  source.item_id = sourceNumIid;
  source.item_highest_price = std::atoi(PriceToFen(goods.price));
  source.item_lowest_price = source.item_highest_price;
  source.shop_id = host->ListsShopId();
  source.type = host->ListsSellerType().Left(1) == "C" ? "淘宝" : "天猫";
  source.item_url = host->ItemPageBase() + "/item.htm?id=" + sourceNumIid;
  db->AddItemSource(&source);
}

}  // namespace

void CGoodsReportCtrl::OnCopyToLocal() {
  CLocalDB* db = GetStoreLocalDB();
  IItemListsHost* host = GetItemListsHost();
  if (g_copyMode < 1 || g_copiedItems.GetSize() == 0 || !db || !host) return;
  CArray<CGoodsNumIID> keys;
  keys.Copy(g_copiedItems);  // the notices below may reach reports that copy again
  int sourceView = g_copySourceView;
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
    CGoodsInfo goods;
    if (!db->GetItem(keys[i], sourceView, &goods)) continue;
    if (goods.picfilepath.IsEmpty() && !goods.pic_path.IsEmpty())
      goods.picfilepath = host->MakePicturePathByNumIid(goods.item_state, goods.num_iid);
    CString sourceNumIid = goods.num_iid.ToString();
    goods.num_iid = host->NewLocalItemId();
    goods.edit_state = 9;
    goods.item_state = 1;
    if (!goods.picfilepath.IsEmpty()) goods.picfilepath = CopyMainPicture(host, goods.picfilepath, goods.num_iid);
    goods.img_num = 0;
    goods.delivery_type = 0;
    goods.delivery_time.Empty();
    db->InsertItemAndNotify(&goods, 1);
    CString newNumIid = goods.num_iid.ToString();
    host->CopyItemPictures(sourceNumIid, sourceView, newNumIid, 1);
    host->CopyItemPropPictures(sourceNumIid, sourceView, newNumIid, 1);
    RecordSource(db, host, goods, sourceNumIid);
  }
}

void CGoodsReportCtrl::OnOpenItemPage() {
  auto* row = dynamic_cast<CBatchGoodsReportRecord*>(GetFirstSelectedRecord());
  IItemListsHost* host = GetItemListsHost();
  if (row && host && !row->GetDetailUrl().IsEmpty()) host->OpenWebPage(row->GetDetailUrl());
}

void CGoodsReportCtrl::OnWebEdit() {
  auto* row = dynamic_cast<CBatchGoodsReportRecord*>(GetFirstSelectedRecord());
  IItemListsHost* host = GetItemListsHost();
  if (!row || !host) return;
  CString numIid = row->GetNumIid().ToString();
  if (!numIid.IsEmpty()) host->OpenWebPage(host->EditPageBase() + "/sell/publish.htm?itemId=" + numIid);
}

void CGoodsReportCtrl::CopySelectedTexts(CString (*textOf)(CBatchGoodsReportRecord* row)) {
  CXTPReportSelectedRows* selected = GetSelectedRows();
  CString text;
  bool first = true;
  for (int i = 0; i < selected->GetCount(); ++i) {
    CXTPReportRow* r = selected->GetAt(i);
    auto* row = r && !r->IsGroupRow() ? dynamic_cast<CBatchGoodsReportRecord*>(r->GetRecord()) : nullptr;
    if (!row) continue;
    if (!first) text += "\r\n";
    text += textOf(row);
    first = false;
  }
  IItemListsHost* host = GetItemListsHost();
  if (!text.IsEmpty() && host) host->PutTextOnClipboard(m_hWnd, text);
}

void CGoodsReportCtrl::OnCopyLinks() {
  CopySelectedTexts([](CBatchGoodsReportRecord* row) { return row->GetDetailUrl(); });
}

void CGoodsReportCtrl::OnCopyPictureLinks() {
  CopySelectedTexts([](CBatchGoodsReportRecord* row) { return row->GetPicPath(); });
}

void CGoodsReportCtrl::OnCopyIds() {
  CopySelectedTexts([](CBatchGoodsReportRecord* row) { return row->GetNumIid().ToString(); });
}

void CGoodsReportCtrl::OnCopyOuterIds() {
  CopySelectedTexts([](CBatchGoodsReportRecord* row) { return row->GetTextCell(33)->GetCaption(nullptr); });
}

void CGoodsReportCtrl::OnMoveDescPictures() {
  auto* row = dynamic_cast<CBatchGoodsReportRecord*>(GetFirstSelectedRecord());
  IItemListsHost* host = GetItemListsHost();
  if (row && host) host->OpenDescPictureMover(row->GetNumIid(), m_nView, this);
}

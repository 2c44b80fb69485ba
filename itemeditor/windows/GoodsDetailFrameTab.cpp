#include "itemeditor/windows/GoodsDetailFrameTab.h"

#include <cstdlib>

#include "foundation/TextList.h"
#include "itemeditor/GoodsMulPicView.h"
#include "itemeditor/GoodsProperty.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/SkuEdits.h"
#include "itemeditor/windows/GoodsDetailBaseInfoView.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "itemeditor/windows/GoodsDetailWirelessFrame.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/web/HtmlBrowse.h"

void CGoodsDetailFrameTab::SetRecord(const CGoodsInfo* goods) {
  if (!goods) return;
  ShowRecord(goods);
  m_stored = *goods;
  m_untouched = *goods;
  if (m_pOwner) FinishRecord(m_untouched);
}

void CGoodsDetailFrameTab::ShowRecord(const CGoodsInfo* goods) {
  if (goods) m_record = *goods;
}

void CGoodsDetailFrameTab::LoadPropertyPage(BOOL withAliases) {
  CGoodsProperty* page = m_pOwner ? m_pOwner->GetPropertyPage() : nullptr;
  if (!page) return;
  IItemEditorHost* host = GetItemEditorHost();
  const CGoodsInfo& g = m_record;
  if (host && host->IsOnline() && !g.cid.IsEmpty() && host->CheckCategory(g.cid))
    host->FetchCategorySchemaIfNeeded(g.cid, g.product_id);
  page->SetPropertyAlias(g.property_alias);
  page->SetCategory(static_cast<unsigned>(strtoul(g.cid.GetString(), nullptr, 10)), g.input_custom_cpv, g.product_id);
  if (withAliases) page->ApplySaleAliases(g.reply_property_alias);
  page->SetPropsString(g.props, g.property_alias);
  page->SetInputProps(g.input_pids, g.input_str);
  page->SetSkus(g.price, g.sku_num, g.sku_properties, g.sku_quantities, g.sku_prices, g.sku_outer_ids);
  KeepUntouchedPropertyPage();
}

void CGoodsDetailFrameTab::ClearPages() {
  if (!m_pOwner) return;
  if (CGoodsDetailBaseInfoView* base = m_pOwner->GetBaseInfoPage()) base->ExchangeItemData(nullptr, 0);
  if (CGoodsProperty* page = m_pOwner->GetPropertyPage()) page->SetCategory(0, "", nullptr);
  m_pOwner->SetDescHtml("");
  if (CHtmlBrowse* preview = m_pOwner->GetPreviewPage()) preview->SetHtml("");
}

void CGoodsDetailFrameTab::LoadTabPage(int index) {
  m_nLoaded = index;
  m_bUntouchedProperties = FALSE;
  if (!m_pOwner) return;
  switch (index) {
    case kTabBaseInfo:
      m_nLoaded = kPageBaseInfo;
      if (CGoodsDetailBaseInfoView* base = m_pOwner->GetBaseInfoPage()) base->ExchangeItemData(&m_record, 0);
      break;
    case kTabProperties:
      m_nLoaded = kPageProperties;
      LoadPropertyPage(FALSE);
      break;
    case kTabDescription:
      m_nLoaded = kPageDescription;
      m_pOwner->SetDescHtml(m_record.desc);
      break;
    case kTabPreview:
      m_nLoaded = kPagePreview;
      if (CHtmlBrowse* preview = m_pOwner->GetPreviewPage()) preview->SetHtml(m_record.desc);
      break;
    case kTabWireless:
      m_nLoaded = kPageWireless;
      if (CGoodsDetailWirelessFrame* wireless = m_pOwner->GetWirelessPage()) wireless->SetText(m_record.wireless_desc);
      break;
    case kTabPictures:
      m_nLoaded = kPagePictures;
      if (CGoodsMulPicView* pictures = m_pOwner->GetPicturePage())
        pictures->ShowItemPictures(m_record.num_iid.ToString(), m_record.item_state);
      break;
    default:
      m_nLoaded = kPageAll;
      ClearPages();
      break;
  }
}

void CGoodsDetailFrameTab::SetSelectedItem(CXTPTabManagerItem* pItem) {
  CXTPTabControl::SetSelectedItem(pItem);
  if (!m_pOwner || !pItem) return;
  int index = GetCurSel();
  switch (index) {
    case kTabBaseInfo:
      if (!(m_nLoaded & kPageBaseInfo)) {
        m_nLoaded |= kPageBaseInfo;
        if (CGoodsDetailBaseInfoView* base = m_pOwner->GetBaseInfoPage()) base->ExchangeItemData(&m_record, 0);
        // The SKU table shown already may hold other SKUs than the record.
        m_pOwner->FollowSkuTable();
      }
      break;
    case kTabProperties:
      if (!(m_nLoaded & kPageProperties)) {
        m_nLoaded |= kPageProperties;
        LoadPropertyPage(TRUE);
      }
      break;
    case kTabDescription:
      if (!(m_nLoaded & kPageDescription)) {
        m_nLoaded |= kPageDescription;
        m_pOwner->SetDescHtml(m_record.desc);
      }
      break;
    case kTabPreview: {
      // The preview shows the description as edited, whenever the editor holds it.
      CHtmlBrowse* preview = m_pOwner->GetPreviewPage();
      BOOL descLoaded = (m_nLoaded & kPageDescription) != 0;
      if (!(m_nLoaded & kPagePreview)) {
        m_nLoaded |= kPagePreview;
        if (preview) preview->SetHtml(descLoaded ? m_pOwner->GetDescHtml() : m_record.desc);
      } else if (descLoaded && preview) {
        preview->SetHtml(m_pOwner->GetDescHtml());
      }
      break;
    }
    case kTabWireless:
      if (!(m_nLoaded & kPageWireless)) {
        m_nLoaded |= kPageWireless;
        if (CGoodsDetailWirelessFrame* wireless = m_pOwner->GetWirelessPage()) wireless->SetText(m_record.wireless_desc);
      }
      break;
    case kTabPictures:
      if (!(m_nLoaded & kPagePictures)) {
        m_nLoaded |= kPagePictures;
        if (CGoodsMulPicView* pictures = m_pOwner->GetPicturePage())
          pictures->ShowItemPictures(m_record.num_iid.ToString(), m_record.item_state);
      }
      break;
    default:
      break;
  }
}

// SKU keys the table could not place would be missing from what the page gives back: the
// save stops and names them rather than drop them.
BOOL CGoodsDetailFrameTab::ConfirmNoSkuIsLost(CGoodsProperty& page, BOOL quiet) {
  const CStringArray& lost = page.GetUnplacedSkus();
  if (lost.GetSize() == 0) return TRUE;
  if (quiet) return FALSE;
  CString text = "下列SKU在SKU表中没有对应的行，保存会丢失这些SKU，宝贝没有保存：";
  for (INT_PTR i = 0; i < lost.GetSize(); ++i) text += "\r\n" + lost[i];
  ::MessageBox(m_pOwner->GetSafeHwnd(), text, "警告", MB_OK | MB_ICONWARNING);
  return FALSE;
}

namespace {

// What the property page gives back, in the record's fields.
void ReadPropertyPage(CGoodsProperty& page, CGoodsInfo& out) {
  for (CString* s : {&out.cid, &out.reply_property_alias, &out.props, &out.input_pids, &out.input_str,
                     &out.sku_properties, &out.sku_prices, &out.sku_quantities, &out.sku_outer_ids})
    s->Empty();
  out.cid.Format("%u", page.GetCid());
  out.reply_property_alias = page.GetPropertyAlias();
  out.props = page.GetPropsString();
  out.brand = page.GetBrandText();
  out.material = page.GetMaterialText();
  page.GetInputProps(out.input_pids, out.input_str);
  out.sku_num = page.GetSkus(out.sku_properties, out.sku_prices, out.sku_quantities, out.sku_outer_ids);
}

// The page's two groups of fields; each is taken whole, so that its lists stay parallel.
CString CGoodsInfo::* const kPropertyFields[] = {&CGoodsInfo::cid,        &CGoodsInfo::reply_property_alias,
                                                 &CGoodsInfo::props,      &CGoodsInfo::input_pids,
                                                 &CGoodsInfo::input_str,  &CGoodsInfo::brand,
                                                 &CGoodsInfo::material};
CString CGoodsInfo::* const kSkuFields[] = {&CGoodsInfo::sku_properties, &CGoodsInfo::sku_prices,
                                            &CGoodsInfo::sku_quantities, &CGoodsInfo::sku_outer_ids};

template <size_t N>
bool SameFields(const CGoodsInfo& a, const CGoodsInfo& b, CString CGoodsInfo::* const (&fields)[N]) {
  for (CString CGoodsInfo::*field : fields)
    if (a.*field != b.*field) return false;
  return true;
}

template <size_t N>
void CopyFields(CGoodsInfo& to, const CGoodsInfo& from, CString CGoodsInfo::* const (&fields)[N]) {
  for (CString CGoodsInfo::*field : fields) to.*field = from.*field;
}

}  // namespace

// The page writes its texts in a form of its own (the properties reordered, a closing ';'):
// what it gives back untouched is kept, so a save changes only the groups the seller edited.
void CGoodsDetailFrameTab::KeepUntouchedPropertyPage() {
  CGoodsProperty* page = m_pOwner ? m_pOwner->GetPropertyPage() : nullptr;
  m_bUntouchedProperties = page != nullptr;
  if (page) ReadPropertyPage(*page, m_untouchedProperties);
}

void CGoodsDetailFrameTab::StorePropertyPage(CGoodsProperty& page, CGoodsInfo& goods) {
  CGoodsInfo now;
  ReadPropertyPage(page, now);
  const bool untouched = m_bUntouchedProperties != FALSE;
  const bool propertiesChanged = !untouched || !SameFields(now, m_untouchedProperties, kPropertyFields);
  if (propertiesChanged) CopyFields(goods, now, kPropertyFields);
  // A record read from a reply carries value aliases the stored names do not hold yet.
  if (propertiesChanged || !m_record.reply_property_alias.IsEmpty())
    goods.property_alias = MergePropertyAliases(goods, m_record.property_alias);
  if (!untouched) {
    CopyFields(goods, now, kSkuFields);
    goods.sku_num = now.sku_num;
    goods.sku_ids.Empty();
  } else if (now.sku_num != m_untouchedProperties.sku_num || !SameFields(now, m_untouchedProperties, kSkuFields)) {
    // The table has its own order and shows every combination of the checked values: what
    // the seller changed in it is applied to the record's SKUs, which keep their order and
    // sku ids.
    std::vector<CSkuRow> rows = ReadSkuRows(goods);
    CSkuEdits(ReadSkuRows(m_untouchedProperties), ReadSkuRows(now)).ApplyTo(rows);
    WriteSkuRows(goods, rows);
  }
}

// The cleared pages give back all their fields, each as the page shows it empty. The
// description, unchanged, gives back the record's, so its editor is not asked.
void CGoodsDetailFrameTab::KeepUntouchedNewItem() {
  const int loaded = m_nLoaded;
  m_nLoaded &= ~kPageDescription;
  CGoodsInfo blank;
  if (SaveTabPages(&blank, TRUE)) m_untouched = blank;
  m_nLoaded = loaded;
}

BOOL CGoodsDetailFrameTab::SaveTabPages(CGoodsInfo* goods, BOOL quiet) {
  if (!goods) return FALSE;
  goods->CopyFrom(m_record);
  goods->sold_quantity = m_record.sold_quantity;
  if (!m_pOwner) return TRUE;
  if ((m_nLoaded & kPageBaseInfo) && m_pOwner->GetBaseInfoPage()) {
    if (!m_pOwner->GetBaseInfoPage()->ExchangeItemData(goods, 1)) return FALSE;
  }
  CGoodsProperty* page = m_pOwner->GetPropertyPage();
  if ((m_nLoaded & kPageProperties) && page) {
    if (!ConfirmNoSkuIsLost(*page, quiet)) return FALSE;
    StorePropertyPage(*page, *goods);
  }
  if ((m_nLoaded & kPageDescription) && !StoreDescriptionPage(*goods, quiet)) return FALSE;
  FinishRecord(*goods);
  return TRUE;
}

void FollowSkuLists(CGoodsInfo& goods) {
  if (!goods.sku_quantities.IsEmpty()) {
    int sum = SumCommaList(goods.sku_quantities);
    if (sum > 0) goods.num = sum;
  }
  if (!goods.sku_prices.IsEmpty()) {
    CString lowest = MinPositivePrice(goods.sku_prices);
    if (!lowest.IsEmpty()) goods.price = lowest;
  }
}

void CGoodsDetailFrameTab::FinishRecord(CGoodsInfo& goods) const {
  FollowSkuLists(goods);
  const CGoodsDetailKeyInfo& key = m_pOwner->GetKeyInfo();
  key.WriteTo(goods);
  if (goods.sku_properties.GetLength() > 6) {
    goods.input_custom_cpv = key.input_custom_cpv;
  } else {
    goods.input_custom_cpv.Empty();
    goods.sku_ids.Empty();
  }
}

// The editor judges the text against what it gave back right after it was shown, so a text
// it cannot read (its engine did not answer in time) is never taken for an empty one.
BOOL CGoodsDetailFrameTab::StoreDescriptionPage(CGoodsInfo& goods, BOOL quiet) {
  CHtmlEditFrame* editor = m_pOwner->GetDescriptionPage();
  CString text;
  switch (editor ? editor->ReadChange(text) : CHtmlEditFrame::kUnchanged) {
    case CHtmlEditFrame::kChanged:
      // Stored as the seller wrote it: what may leave the machine is judged when it would.
      goods.desc = text;
      return TRUE;
    case CHtmlEditFrame::kUnreadable:
      if (quiet) return FALSE;
      ::MessageBox(m_pOwner->GetSafeHwnd(), "编辑器没有读出您修改的商品描述（电脑繁忙时会这样），宝贝没有保存。请稍后再保存。",
                   "警告", MB_OK | MB_ICONWARNING);
      return FALSE;
    default:
      return TRUE;
  }
}

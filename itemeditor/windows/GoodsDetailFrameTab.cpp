#include "itemeditor/windows/GoodsDetailFrameTab.h"

#include <cstdlib>

#include "foundation/TextList.h"
#include "itemeditor/GoodsMulPicView.h"
#include "itemeditor/GoodsProperty.h"
#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/windows/GoodsDetailBaseInfoView.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "itemeditor/windows/GoodsDetailWirelessFrame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/web/HtmlBrowse.h"

void CGoodsDetailFrameTab::SetRecord(const CGoodsInfo* goods) {
  if (!goods) return;
  m_record.CopyFrom(*goods);
  m_record.sold_quantity = goods->sold_quantity;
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
BOOL CGoodsDetailFrameTab::ConfirmNoSkuIsLost(CGoodsProperty& page) {
  const CStringArray& lost = page.GetUnplacedSkus();
  if (lost.GetSize() == 0) return TRUE;
  CString text = "下列SKU在SKU表中没有对应的行，保存会丢失这些SKU，宝贝没有保存：";
  for (INT_PTR i = 0; i < lost.GetSize(); ++i) text += "\r\n" + lost[i];
  ::MessageBox(m_pOwner->GetSafeHwnd(), text, "警告", MB_OK | MB_ICONWARNING);
  return FALSE;
}

BOOL CGoodsDetailFrameTab::SaveTabPages(CGoodsInfo* goods) {
  if (!goods) return FALSE;
  goods->CopyFrom(m_record);
  goods->sold_quantity = m_record.sold_quantity;
  if (!m_pOwner) return TRUE;
  if ((m_nLoaded & kPageBaseInfo) && m_pOwner->GetBaseInfoPage()) {
    goods->picfilepath.Empty();
    if (!m_pOwner->GetBaseInfoPage()->ExchangeItemData(goods, 1)) return FALSE;
  }
  CGoodsProperty* page = m_pOwner->GetPropertyPage();
  if ((m_nLoaded & kPageProperties) && page) {
    if (!ConfirmNoSkuIsLost(*page)) return FALSE;
    for (CString* s : {&goods->cid, &goods->reply_property_alias, &goods->props, &goods->input_pids, &goods->input_str,
                       &goods->sku_properties, &goods->sku_prices, &goods->sku_quantities, &goods->sku_outer_ids})
      s->Empty();
    goods->cid.Format("%u", page->GetCid());
    goods->reply_property_alias = page->GetPropertyAlias();
    goods->props = page->GetPropsString();
    goods->brand = page->GetBrandText();
    goods->material = page->GetMaterialText();
    page->GetInputProps(goods->input_pids, goods->input_str);
    goods->sku_num = page->GetSkus(goods->sku_properties, goods->sku_prices, goods->sku_quantities, goods->sku_outer_ids);
    goods->property_alias = MergePropertyAliases(*goods, m_record.property_alias);
  }
  if (m_nLoaded & kPageDescription) goods->desc = m_pOwner->GetDescHtml();
  if (!goods->sku_quantities.IsEmpty()) {
    int sum = SumCommaList(goods->sku_quantities);
    if (sum > 0) goods->num = sum;
  }
  if (!goods->sku_prices.IsEmpty()) {
    CString lowest = MinPositivePrice(goods->sku_prices);
    if (!lowest.IsEmpty()) goods->price = lowest;
  }
  const CGoodsDetailKeyInfo& key = m_pOwner->GetKeyInfo();
  key.WriteTo(*goods);
  if (goods->sku_properties.GetLength() > 6) {
    goods->input_custom_cpv = key.input_custom_cpv;
    goods->sku_ids = key.sku_ids;
  } else {
    goods->input_custom_cpv.Empty();
    goods->sku_ids.Empty();
  }
  return TRUE;
}

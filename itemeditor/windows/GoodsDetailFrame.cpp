#include "itemeditor/windows/GoodsDetailFrame.h"

#include "foundation/TextList.h"
#include "itemeditor/GoodsMulPicView.h"
#include "itemeditor/GoodsProperty.h"
#include "itemeditor/windows/GoodsDetailBaseInfoView.h"
#include "itemeditor/windows/GoodsDetailFrameOperateWnd.h"
#include "itemeditor/windows/GoodsDetailWirelessFrame.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {
constexpr int kBarHeight = 25;
constexpr DWORD kPageStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}  // namespace

// ---- the key record ----------------------------------------------------------------------------

void CGoodsDetailKeyInfo::CopyFrom(const CGoodsInfo& g) {
  id = g.id;
  num_iid = g.num_iid;
  detail_url = g.detail_url;
  modified = g.modified;
  product_id = g.product_id;
  item_state = g.item_state;
  pic_path = g.pic_path;
  edit_state = g.edit_state;
  errormemo = g.errormemo;
  img_num = g.img_num;
  propimg_num = g.propimg_num;
  nick = g.nick;
  iid = g.wireless_desc;
  input_custom_cpv = g.input_custom_cpv;
  sku_ids = g.sku_ids;
  delivery_type = g.delivery_type;
  delivery_time = g.delivery_time;
}

void CGoodsDetailKeyInfo::WriteTo(CGoodsInfo& g) const {
  g.id = id;
  g.num_iid = num_iid;
  g.detail_url = detail_url;
  g.modified = modified;
  g.product_id = product_id;
  g.item_state = item_state;
  g.pic_path = pic_path;
  g.edit_state = edit_state;
  g.errormemo = errormemo;
  g.img_num = img_num;
  g.propimg_num = propimg_num;
  g.nick = nick;
  g.wireless_desc = iid;
  g.delivery_type = delivery_type;
  g.delivery_time = delivery_time;
}

// ---- the window --------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CGoodsDetailFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsDetailFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
  ON_MESSAGE(WM_DETAIL_SKUS_CHANGED, OnSkusChanged)
  ON_MESSAGE(WM_QUERYCLOSE, OnQueryClose)
END_MESSAGE_MAP()

CGoodsDetailFrame::CGoodsDetailFrame() = default;
CGoodsDetailFrame::~CGoodsDetailFrame() = default;

BOOL CGoodsDetailFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CXTPFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.dwExStyle = 0;
  cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  return TRUE;
}

int CGoodsDetailFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!InitCommandBars()) return -1;
  return 0;
}

BOOL CGoodsDetailFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  CRect client;
  GetClientRect(&client);
  if (!m_wndTab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, client, this, kTabControl))
    return FALSE;
  m_wndTab.SetAppearance(xtpTabAppearanceVisualStudio2005);
  // Each page deletes itself with its window; a page that fails stays missing.
  CRect none(0, 0, 0, 0);
  auto* property = static_cast<CGoodsProperty*>(RUNTIME_CLASS(CGoodsProperty)->CreateObject());
  if (property && property->Create(nullptr, "", kPageStyle, none, &m_wndTab)) {
    m_pProperty = property;
    m_pProperty->GetSkuList().SetChangeNotify(GetSafeHwnd(), WM_DETAIL_SKUS_CHANGED);
  }
  auto* base = new CGoodsDetailBaseInfoView;
  if (base->Create(nullptr, "", kPageStyle | WS_BORDER, none, &m_wndTab, kBaseInfo)) {
    m_pBaseInfo = base;
    m_pBaseInfo->OnInitialUpdate();
    m_pBaseInfo->SetOwner(this);
  }
  auto* description = new CHtmlEditFrame;
  description->EnableTemplateLists(1);
  if (description->Create(nullptr, "", kPageStyle, none, &m_wndTab)) m_pDescription = description;
  auto* preview = new CHtmlBrowse;
  if (preview->Create(nullptr, "", kPageStyle, none, &m_wndTab)) {
    m_pPreview = preview;
    m_pPreview->SetWrapHtml(1);
  }
  auto* wireless = new CGoodsDetailWirelessFrame;
  if (wireless->Create(nullptr, "", kPageStyle, none, &m_wndTab)) m_pWireless = wireless;
  auto* pictures = new CGoodsMulPicView;
  if (pictures->Create(nullptr, "", kPageStyle | WS_VSCROLL, none, &m_wndTab, 0)) m_pPictures = pictures;
  auto handle = [](CWnd* w) { return w ? w->GetSafeHwnd() : nullptr; };
  m_wndTab.InsertItem(kTabBaseInfo, "　详细信息　", handle(m_pBaseInfo));
  m_wndTab.InsertItem(kTabProperties, "　商品属性　", handle(m_pProperty));
  m_wndTab.InsertItem(kTabDescription, "　商品描述　", handle(m_pDescription));
  m_wndTab.InsertItem(kTabPreview, "　预览　", handle(m_pPreview));
  m_wndTab.InsertItem(kTabWireless, "  无线描述  ", handle(m_pWireless));
  m_wndTab.InsertItem(kTabPictures, "  宝贝多图  ", handle(m_pPictures));
  if (m_nShowOperateBar) {
    auto* bar = new CGoodsDetailFrameOperateWnd;
    if (bar->Create(this)) {
      m_pOperate = bar;
      m_pOperate->SetOwner(this);
    } else {
      delete bar;
    }
  }
  m_wndTab.SetOwner(this);
  return CXTPFrameWnd::OnCreateClient(lpcs, pContext);
}

void CGoodsDetailFrame::RecalcLayout(BOOL bNotify) {
  if (m_bInRecalc) return;
  m_bInRecalc = TRUE;
  CXTPFrameWnd::RecalcLayout(bNotify);
  CRect client;
  GetClientRect(&client);
  if (m_pOperate && m_pOperate->GetSafeHwnd() && client.Height() > kBarHeight) {
    m_pOperate->MoveWindow(CRect(client.left, client.bottom - kBarHeight, client.right, client.bottom), TRUE);
    client.bottom -= kBarHeight;
  }
  if (m_wndTab.GetSafeHwnd()) m_wndTab.MoveWindow(client, TRUE);
  m_bInRecalc = FALSE;
}

void CGoodsDetailFrame::OnDestroy() {
  CXTPFrameWnd::OnDestroy();
  if (m_pProperty && m_pProperty->GetSafeHwnd()) m_pProperty->DestroyWindow();
  m_pProperty = nullptr;
  if (m_pOperate) {
    if (m_pOperate->GetSafeHwnd()) m_pOperate->DestroyWindow();
    delete m_pOperate;
    m_pOperate = nullptr;
  }
  for (CWnd* page : {static_cast<CWnd*>(m_pPreview), static_cast<CWnd*>(m_pDescription),
                     static_cast<CWnd*>(m_pWireless), static_cast<CWnd*>(m_pPictures)})
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
  m_pPreview = nullptr;
  m_pDescription = nullptr;
  m_pWireless = nullptr;
  m_pPictures = nullptr;
  m_pBaseInfo = nullptr;  // a child of the tab control, gone with it
}

// ---- showing and assembling ----------------------------------------------------------------------

void CGoodsDetailFrame::ShowItem(CGoodsNumIID numIid, int itemState) {
  CGoodsInfo goods;
  CLocalDB* db = GetStoreLocalDB();
  if (db && db->GetItem(numIid, itemState, &goods) > 0) SetItem(&goods);
  else SetItem(nullptr);
}

void CGoodsDetailFrame::SetItem(const CGoodsInfo* goods, BOOL reloaded) {
  if (goods) {
    if (m_pOperate) m_pOperate->ShowOnlineButtons(goods->item_state >= 16 && goods->item_state <= 0x4000);
    m_key.CopyFrom(*goods);
    if (reloaded) m_wndTab.ShowRecord(goods);
    else m_wndTab.SetRecord(goods);
    m_wndTab.LoadTabPage(m_wndTab.GetCurSel());
  } else {
    if (m_pOperate) m_pOperate->ShowOnlineButtons(FALSE);
    m_key = CGoodsDetailKeyInfo();
    const CGoodsInfo none;
    m_wndTab.SetRecord(&none);
    m_wndTab.LoadTabPage(255);
    m_wndTab.KeepUntouchedNewItem();
  }
  SetStatus("");
}

void CGoodsDetailFrame::ShowStored(const CGoodsInfo& goods) { SetItem(&goods); }

int CGoodsDetailFrame::CollectItem(CGoodsInfo* goods) {
  if (!goods) return 0;
  return m_wndTab.SaveTabPages(goods) ? 1 : 0;
}

LRESULT CGoodsDetailFrame::OnSkusChanged(WPARAM, LPARAM) {
  FollowSkuTable();
  return 0;
}

void CGoodsDetailFrame::FollowSkuTable() {
  const int both = kPageBaseInfo | kPageProperties;
  if ((m_wndTab.GetLoadedPages() & both) != both || !m_pBaseInfo || !m_pProperty) return;
  CString keys, prices, quantities, outerIds;
  m_pProperty->GetSkus(keys, prices, quantities, outerIds);
  m_pBaseInfo->FollowSkuPrices(MinPositivePrice(prices));
}

CComboBox* CGoodsDetailFrame::GetPostageTemplateCombo() {
  return m_pBaseInfo && m_pBaseInfo->GetSafeHwnd() ? m_pBaseInfo->GetPostageCombo() : nullptr;
}

void CGoodsDetailFrame::SetDescHtml(LPCSTR text) {
  if (m_pDescription) m_pDescription->SetHtml(text);
}

CString CGoodsDetailFrame::GetDescHtml() { return m_pDescription ? m_pDescription->GetHtml() : CString(); }

// A page's word for the status line (the description editor's).
LRESULT CGoodsDetailFrame::OnSetMessageString(WPARAM, LPARAM lParam) {
  SetStatus(reinterpret_cast<LPCSTR>(lParam));
  return 0;
}

void CGoodsDetailFrame::SetStatus(LPCSTR text) {
  if (m_pOperate) m_pOperate->SetStatusText(text);
}

#include "itemeditor/windows/GoodsDetailFrameOperateWnd.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "itemeditor/ItemEditorHost.h"
#include "itemeditor/windows/GoodsDetailFrame.h"
#include "platform/ui/Gdi.h"

namespace {

constexpr UINT kIconCenter = 166;
constexpr UINT kIconDock = 167;
constexpr UINT kIconFullScreen = 204;

// The three layout pictures (16 x 16): a window centred in a frame, a window filling it, a
// window docked at its bottom.
void RegisterLayoutIcons() {
  static std::once_flag once;
  std::call_once(once, [] {
    const COLORREF frame = RGB(70, 90, 120), fill = RGB(90, 150, 220), back = RGB(255, 255, 255);
    auto draw = [&](UINT id, int x0, int y0, int x1, int y1) {
      std::vector<COLORREF> px(16 * 16, back);
      for (int i = 0; i < 16; ++i) {
        px[i] = px[15 * 16 + i] = px[i * 16] = px[i * 16 + 15] = frame;
      }
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) px[y * 16 + x] = fill;
      AfxRegisterBitmapPixels(id, 16, 16, px.data());
    };
    draw(kIconCenter, 5, 5, 10, 10);
    draw(kIconFullScreen, 2, 2, 13, 13);
    draw(kIconDock, 2, 10, 13, 13);
  });
}

}  // namespace

BEGIN_MESSAGE_MAP(CGoodsDetailFrameOperateWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_BN_CLICKED(kSave, OnSave)
  ON_BN_CLICKED(kNoAction, OnNoAction)
  ON_BN_CLICKED(kSaveAsNew, OnSaveAsNew)
  ON_BN_CLICKED(kUpdateOnline, OnUpdateOnline)
  ON_BN_CLICKED(kReload, OnReload)
  ON_BN_CLICKED(kCenter, OnCenter)
  ON_BN_CLICKED(kDock, OnDock)
  ON_BN_CLICKED(kFullScreen, OnFullScreen)
END_MESSAGE_MAP()

CGoodsDetailFrameOperateWnd::CGoodsDetailFrameOperateWnd() = default;
CGoodsDetailFrameOperateWnd::~CGoodsDetailFrameOperateWnd() = default;

BOOL CGoodsDetailFrameOperateWnd::Create(CWnd* parent) {
  return CWnd::Create("STATIC", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                      parent, kBarId);
}

int CGoodsDetailFrameOperateWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  IItemEditorHost* host = GetItemEditorHost();
  CFont* font = host ? host->GetNormalFont() : nullptr;
  const DWORD button = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
  CRect none(0, 0, 0, 0);
  auto withFont = [&](CWnd& w) {
    if (font && w.GetSafeHwnd()) w.SetFont(font);
  };
  m_wndSave.Create("保存", button, none, this, kSave);
  withFont(m_wndSave);
  m_wndStatus.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, none, this, kStatus);
  withFont(m_wndStatus);
  m_wndSaveAsNew.Create("另存为新商品", button, none, this, kSaveAsNew);
  withFont(m_wndSaveAsNew);
  m_bOnline = host && host->IsOnline();
  if (m_bOnline) {
    m_wndUpdate.Create("同步保存到淘宝", button, none, this, kUpdateOnline);
    withFont(m_wndUpdate);
    m_wndReload.Create("从淘宝下载到本地", button, none, this, kReload);
    withFont(m_wndReload);
  }
  RegisterLayoutIcons();
  struct Layout {
    CXTPButton& button;
    const char* text;
    UINT id;
    UINT icon;
  } layouts[] = {{m_wndCenter, "居中", kCenter, kIconCenter},
                 {m_wndFullScreen, "全屏", kFullScreen, kIconFullScreen},
                 {m_wndDock, "合并", kDock, kIconDock}};
  for (Layout& l : layouts) {
    if (!l.button.Create(l.text, button, none, this, l.id)) continue;
    withFont(l.button);
    l.button.SetFlatStyle(TRUE);
    l.button.SetTextAlignment(BS_CENTER | BS_VCENTER);
    if (HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(l.icon))) {
      l.button.SetIcon(CSize(16, 16), icon);
      DestroyIcon(icon);
    }
  }
  if (m_tip.Create(this)) {
    if (font) m_tip.SetFont(static_cast<HFONT>(font->GetSafeHandle()));
    m_tip.AddTool(&m_wndCenter, "商品明细窗口居中");
    m_tip.AddTool(&m_wndFullScreen, "商品明细窗口最大化");
    m_tip.AddTool(&m_wndDock, "商品明细窗口停靠到主界面中");
    m_tip.AddTool(&m_wndSave,
                  "将修改后的商品明细保存到数据库中，\n如果需要同步修改网上商品的信息，\n需要勾选商品记录后上传到淘宝网");
    m_tip.AddTool(&m_wndSaveAsNew, "相当于完成先复制后粘贴的操作，\n1.复制商品，2.在本地商品表中粘贴该商品\n");
    if (m_bOnline) {
      m_tip.AddTool(&m_wndUpdate, "相当于完成先保存后上传的操作，\n1.保存商品信息，2.上传商品信息到网络");
      m_tip.AddTool(&m_wndReload, "从淘宝网下载当前商品明细，\n保持本地当前商品信息和淘宝网该商品信息相同");
    }
  }
  return 0;
}

BOOL CGoodsDetailFrameOperateWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE && (pMsg->wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 &&
      m_tip.GetSafeHwnd())
    m_tip.RelayEvent(pMsg);
  return CWnd::PreTranslateMessage(pMsg);
}

void CGoodsDetailFrameOperateWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType == 1 /* SIZE_MINIMIZED */) return;
  LayOut(cx, cy);
}

void CGoodsDetailFrameOperateWnd::LayOut(int w, int h) {
  int x1 = w > 130 ? w - 130 : w / 2;
  int x2 = x1 > 160 ? x1 - 160 : x1 / 2;
  int x3 = x2 > 140 ? x2 - 140 : x2 / 3;
  int x4 = x3 > 130 ? x3 - 130 : x3 / 4;
  auto layout = [&](CWnd& button, int x) {
    if (button.GetSafeHwnd()) button.MoveWindow(x, 3, 60, h - 6, TRUE);
  };
  layout(m_wndCenter, 3);
  layout(m_wndFullScreen, 68);
  layout(m_wndDock, 133);
  // The storing buttons shown, from the right, each at its place while the bar is wide enough.
  const int kFirstFree = 133 + 60 + 5;
  struct Place {
    CWnd* button;
    int x;
  };
  std::vector<Place> shown;
  for (Place p : {Place{&m_wndSave, x1}, Place{&m_wndSaveAsNew, x2}, Place{&m_wndUpdate, x3}, Place{&m_wndReload, x4}})
    if (p.button->GetSafeHwnd() && (p.button->GetStyle() & WS_VISIBLE)) shown.push_back(p);
  if (!shown.empty() && shown.back().x < kFirstFree) {
    // A narrow bar (a docked pane beside a widened navigation pane): the buttons share the
    // room right of the layout buttons, narrower, and never go over 合并.
    int slot = std::max(0, w - kFirstFree) / int(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      int x = kFirstFree + int(shown.size() - 1 - i) * slot;
      shown[i].button->MoveWindow(x, 1, std::max(0, std::min(120, slot - 5)), h - 2, TRUE);
      shown[i].x = x;
    }
  } else {
    for (const Place& p : shown) p.button->MoveWindow(p.x, 1, 120, h - 2, TRUE);
  }
  // The hidden online buttons keep their places for when they show again.
  for (Place p : {Place{&m_wndUpdate, x3}, Place{&m_wndReload, x4}})
    if (p.button->GetSafeHwnd() && !(p.button->GetStyle() & WS_VISIBLE)) p.button->MoveWindow(p.x, 1, 120, h - 2, TRUE);
  // The status text takes the room between the layout buttons and the first storing button
  // shown but the save, so a saved item's message never covers a button's label.
  int left = kFirstFree, right = x2;
  for (const Place& p : shown)
    if (p.button != &m_wndSave) right = std::min(right, p.x);
  if (m_wndStatus.GetSafeHwnd())
    m_wndStatus.MoveWindow(left, 3, std::max(0, std::min(200, right - 5 - left)), h - 6, TRUE);
}

// The bar is laid out again only when a button comes or goes: the window following the focus
// through a list shows one item after another of the same kind.
void CGoodsDetailFrameOperateWnd::ShowOnlineButtons(BOOL show) {
  bool changed = false;
  for (CButton* b : {&m_wndUpdate, &m_wndReload}) {
    if (!b->GetSafeHwnd() || ((b->GetStyle() & WS_VISIBLE) != 0) == (show != FALSE)) continue;
    b->ShowWindow(show ? SW_SHOW : SW_HIDE);
    changed = true;
  }
  if (!changed) return;
  CRect client;
  GetClientRect(&client);
  LayOut(client.Width(), client.Height());
}

void CGoodsDetailFrameOperateWnd::SetStatusText(LPCSTR text) {
  if (m_wndStatus.GetSafeHwnd()) m_wndStatus.SetWindowText(text ? text : "");
}

CString CGoodsDetailFrameOperateWnd::GetStatusText() const {
  CString text;
  if (m_wndStatus.GetSafeHwnd()) m_wndStatus.GetWindowText(text);
  return text;
}

CWnd* CGoodsDetailFrameOperateWnd::GetButton(UINT id) {
  CWnd* w = GetDlgItem(static_cast<int>(id));
  return w;
}

void CGoodsDetailFrameOperateWnd::OnSave() {
  if (m_pOwner) m_pOwner->Save();
}
void CGoodsDetailFrameOperateWnd::OnSaveAsNew() {
  if (m_pOwner) m_pOwner->SaveAsNewItem();
}
void CGoodsDetailFrameOperateWnd::OnUpdateOnline() {
  if (m_pOwner) m_pOwner->SaveAndUpdateOnline();
}
void CGoodsDetailFrameOperateWnd::OnReload() {
  if (m_pOwner) m_pOwner->ReloadFromMarketplace();
}
void CGoodsDetailFrameOperateWnd::OnCenter() {
  if (m_pOwner) m_pOwner->LayoutCommand(kCenter);
}
void CGoodsDetailFrameOperateWnd::OnDock() {
  if (m_pOwner) m_pOwner->LayoutCommand(kDock);
}
void CGoodsDetailFrameOperateWnd::OnFullScreen() {
  if (m_pOwner) m_pOwner->LayoutCommand(kFullScreen);
}

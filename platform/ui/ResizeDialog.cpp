#include "platform/ui/ResizeDialog.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Face.h"
#include "platform/ui/Window.h"

const XTP_RESIZEPOINT XTP_ANCHOR_TOPLEFT(0, 0);
const XTP_RESIZEPOINT XTP_ANCHOR_TOPRIGHT(1, 0);
const XTP_RESIZEPOINT XTP_ANCHOR_BOTTOMLEFT(0, 1);
const XTP_RESIZEPOINT XTP_ANCHOR_BOTTOMRIGHT(1, 1);

BEGIN_MESSAGE_MAP(CXTPResizeDialog, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CXTPResizeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT client;
  GetClientRect(&client);
  m_reference = {client.right, client.bottom};
  m_minClient = m_reference;
  return TRUE;
}

BOOL CXTPResizeDialog::SetResize(int id, const XTP_RESIZEPOINT& topLeft, const XTP_RESIZEPOINT& bottomRight) {
  CWnd* control = GetDlgItem(id);
  if (!control) return FALSE;
  RECT r;
  control->GetWindowRect(&r);
  ScreenToClient(&r);
  RECT client;
  GetClientRect(&client);
  // Rectangles are kept at the reference size, so anchors set later agree with earlier ones.
  LONG dx = client.right - m_reference.cx, dy = client.bottom - m_reference.cy;
  r.left -= static_cast<LONG>(std::lround(dx * topLeft.x));
  r.top -= static_cast<LONG>(std::lround(dy * topLeft.y));
  r.right -= static_cast<LONG>(std::lround(dx * bottomRight.x));
  r.bottom -= static_cast<LONG>(std::lround(dy * bottomRight.y));
  m_anchors.erase(std::remove_if(m_anchors.begin(), m_anchors.end(), [id](const Anchor& a) { return a.id == id; }),
                  m_anchors.end());
  m_anchors.push_back({id, topLeft, bottomRight, r});
  return TRUE;
}

void CXTPResizeDialog::OnSize(UINT nType, int cx, int cy) {
  if (nType == 1 /* SIZE_MINIMIZED */ || m_anchors.empty()) return;
  LONG dx = cx - m_reference.cx, dy = cy - m_reference.cy;
  for (const Anchor& a : m_anchors) {
    HWND h = ::GetDlgItem(m_hWnd, a.id);
    if (!h) continue;
    LONG left = a.rect.left + static_cast<LONG>(std::lround(dx * a.topLeft.x));
    LONG top = a.rect.top + static_cast<LONG>(std::lround(dy * a.topLeft.y));
    LONG right = a.rect.right + static_cast<LONG>(std::lround(dx * a.bottomRight.x));
    LONG bottom = a.rect.bottom + static_cast<LONG>(std::lround(dy * a.bottomRight.y));
    ::MoveWindow(h, left, top, std::max<LONG>(0, right - left), std::max<LONG>(0, bottom - top), TRUE);
  }
}

// A size below the smallest one is raised to it before the window takes it, as the
// minimum tracking size does on Windows.
LRESULT CXTPResizeDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE && m_minClient.cx > 0 && m_hWnd) {
    int cx = LOWORD(lParam), cy = HIWORD(lParam);
    if (cx < m_minClient.cx || cy < m_minClient.cy) {
      RECT w;
      GetWindowRect(&w);
      RECT insets = UiNonClientInsets(static_cast<LONG>(GetStyle()), static_cast<LONG>(GetExStyle()));
      int width = std::max<int>(cx, m_minClient.cx) + insets.left + insets.right;
      int height = std::max<int>(cy, m_minClient.cy) + insets.top + insets.bottom;
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
      return 0;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

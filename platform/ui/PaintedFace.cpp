#include "platform/ui/PaintedFace.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>

#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiPrivateMessages.h"
#include "platform/ui/Window.h"

namespace {
constexpr WPARAM kPaintedScClose = 0xF060;
constexpr WPARAM kPaintedScMaximize = 0xF030;
constexpr WPARAM kPaintedScRestore = 0xF120;
}

PaintedFace::PaintedFace(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) {
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setAttribute(Qt::WA_InputMethodEnabled, true);
}

void PaintedFace::SetPicture(const QImage& picture) {
  m_picture = picture;
  update();
}

void PaintedFace::SetFrame(const RECT& insets, LONG style, const QString& caption, const QColor& background) {
  m_insets = insets;
  m_style = style;
  m_caption = caption;
  m_background = background;
  update();
}

void PaintedFace::SetCaption(const QString& caption) {
  m_caption = caption;
  update();
}

void PaintedFace::SetInsets(const RECT& insets, LONG style) {
  m_insets = insets;
  m_style = style;
  update();
}

void PaintedFace::SetNonClient(const QImage& vbar, QPoint vpos, const QImage& hbar, QPoint hpos) {
  m_vbar = vbar;
  m_vpos = vpos;
  m_hbar = hbar;
  m_hpos = hpos;
  update();
}

void PaintedFace::Place(const QRect& g) {
  m_placing = true;
  setGeometry(g);
  m_placing = false;
}

// Only the rectangles the paint asks for are filled and drawn, one by one: a whole picture
// clipped to a few fields has the raster engine cut it into pieces for its thread pool and
// wake those threads at every paint, for pixels the clip then throws away. The rectangles
// of a region do not overlap, so each pixel is drawn once, as the whole picture would.
void PaintedFace::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRegion& region = event->region();
  QRect client = ClientRect();
  if (client != rect()) PaintFrame(p, client, region);
  if (m_picture.isNull()) {
    if (m_background.isValid()) {
      for (const QRect& r : region) p.fillRect(r & client, m_background);
    }
  } else {
    const QRect picture(client.topLeft(), m_picture.size());
    for (const QRect& r : region) {
      const QRect part = r & picture;
      if (!part.isEmpty()) p.drawImage(part.topLeft(), m_picture, part.translated(-client.topLeft()));
    }
  }
  if (!m_vbar.isNull()) p.drawImage(m_vpos, m_vbar);
  if (!m_hbar.isNull()) p.drawImage(m_hpos, m_hbar);
}

void PaintedFace::PaintFrame(QPainter& p, const QRect& client, const QRegion& region) {
  const QColor face = GdiColor(GetSysColor(COLOR_BTNFACE));
  for (const QRect& r : region) p.fillRect(r & rect(), face);
  p.setPen(GdiColor(GetSysColor(COLOR_WINDOWFRAME)));
  // A child whose only non-client part is a scroll bar has no border line.
  RECT border = UiNonClientInsets(m_style & ~(WS_VSCROLL | WS_HSCROLL), 0);
  if (border.left || border.top) p.drawRect(rect().adjusted(0, 0, -1, -1));
  int captionHeight = client.top() - m_insets.left;  // the caption sits inside the frame
  if (captionHeight <= 0) return;
  QRect caption(m_insets.left, m_insets.left, width() - m_insets.left - m_insets.right, captionHeight);
  p.fillRect(caption, GdiColor(GetSysColor(COLOR_ACTIVECAPTION)));
  p.setFont(GdiQFont(nullptr));
  p.setPen(GdiColor(GetSysColor(COLOR_CAPTIONTEXT)));
  p.drawText(caption.adjusted(6, 0, -28, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);
  if (m_style & WS_SYSMENU) {
    QRect close(caption.right() - captionHeight + 3, caption.top() + 3, captionHeight - 6, captionHeight - 6);
    p.drawLine(close.topLeft() + QPoint(3, 3), close.bottomRight() - QPoint(3, 3));
    p.drawLine(close.topRight() + QPoint(-3, 3), close.bottomLeft() + QPoint(3, -3));
  }
}

QPoint PaintedFace::ToClient(const QPointF& pos) const {
  return QPoint(static_cast<int>(pos.x()) - m_insets.left, static_cast<int>(pos.y()) - m_insets.top);
}

QRect PaintedFace::ClientRect() const {
  return QRect(m_insets.left, m_insets.top, width() - m_insets.left - m_insets.right,
               height() - m_insets.top - m_insets.bottom);
}

QRect PaintedFace::CloseBox() const {
  int captionHeight = m_insets.top - m_insets.left;
  if (captionHeight <= 0 || !(m_style & WS_SYSMENU)) return QRect();
  return QRect(width() - m_insets.right - captionHeight, m_insets.left, captionHeight, captionHeight);
}

// A press on the frame of a top-level window: the close box closes it, the caption moves it
// and a sizing border resizes it (the desktop does the moving; the window hears of its new
// place through moveEvent / resizeEvent).
bool PaintedFace::NonClientPress(QMouseEvent* e) {
  QPoint p = e->position().toPoint();
  if (!isWindow() || ClientRect().contains(p) || e->button() != Qt::LeftButton) return false;
  if (CloseBox().contains(p)) {
    PostMessage(m_hwnd, WM_SYSCOMMAND, kPaintedScClose, 0);
    return true;
  }
  QWindow* window = windowHandle();
  if (!window) return true;
  Qt::Edges edges;
  if (m_style & WS_THICKFRAME) {
    if (p.x() < m_insets.left) edges |= Qt::LeftEdge;
    if (p.x() >= width() - m_insets.right) edges |= Qt::RightEdge;
    if (p.y() < m_insets.left) edges |= Qt::TopEdge;
    if (p.y() >= height() - m_insets.bottom) edges |= Qt::BottomEdge;
  }
  if (edges) window->startSystemResize(edges);
  else if (p.y() < m_insets.top) window->startSystemMove();
  return true;
}

// A press on the move area moves the top-level window as its caption would: the desktop
// does it where it can, else the face follows the pointer until the button is released.
bool PaintedFace::MoveAreaPress(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !m_moveArea.contains(ToClient(e->position()))) return false;
  QWidget* top = window();
  if (top->isMaximized()) return true;
  QWindow* handle = top->windowHandle();
  if (handle && handle->startSystemMove()) return true;
  m_moving = true;
  m_moveGrab = e->globalPosition().toPoint();
  m_moveOrigin = top->pos();
  return true;
}

void PaintedFace::ReportPlace() {
  if (!isWindow() || m_placing) return;
  QRect g = geometry();
  PostMessage(m_hwnd, UIM_FACEPLACED, MAKEWPARAM(g.x(), g.y()), MAKELPARAM(g.width(), g.height()));
}

void PaintedFace::mousePressEvent(QMouseEvent* e) {
  if (NonClientPress(e) || MoveAreaPress(e)) return;
  Post(e, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
}

void PaintedFace::mouseReleaseEvent(QMouseEvent* e) {
  if (m_moving && e->button() == Qt::LeftButton) {
    m_moving = false;
    return;
  }
  Post(e, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP);
}

// A double click on the caption, or on a move area standing in for it, maximises the
// top-level window or restores it, as Windows' default procedure does for HTCAPTION.
bool PaintedFace::CaptionDoubleClick(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  QPoint p = e->position().toPoint();
  bool caption = isWindow() && !ClientRect().contains(p) && p.y() < m_insets.top && p.y() >= m_insets.left &&
                 p.x() >= m_insets.left && p.x() < width() - m_insets.right && !CloseBox().contains(p);
  if (!caption && !m_moveArea.contains(ToClient(e->position()))) return false;
  HWND top = UiWindowOfWidget(window());
  LONG style = top ? static_cast<LONG>(GetWindowLongPtr(top, GWL_STYLE)) : 0;
  if (style & WS_MAXIMIZEBOX) PostMessage(top, WM_SYSCOMMAND, (style & WS_MAXIMIZE) ? kPaintedScRestore : kPaintedScMaximize, 0);
  return true;
}

void PaintedFace::mouseDoubleClickEvent(QMouseEvent* e) {
  if (CaptionDoubleClick(e)) return;
  if (MoveAreaPress(e)) return;
  Post(e, e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK);
}

void PaintedFace::mouseMoveEvent(QMouseEvent* e) {
  if (m_moving) {
    window()->move(m_moveOrigin + e->globalPosition().toPoint() - m_moveGrab);
    return;
  }
  Post(e, WM_MOUSEMOVE);
}

void PaintedFace::wheelEvent(QWheelEvent* e) {
  QPoint global = e->globalPosition().toPoint();
  WPARAM keys = (e->modifiers() & Qt::ControlModifier) ? MK_CONTROL : 0;
  if (e->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  WORD delta = static_cast<WORD>(e->angleDelta().y());
  PostMessage(m_hwnd, WM_MOUSEWHEEL, MAKEWPARAM(keys, delta), MAKELPARAM(global.x(), global.y()));
}

void PaintedFace::keyPressEvent(QKeyEvent* e) { UiPostKey(m_hwnd, e, true); }
void PaintedFace::keyReleaseEvent(QKeyEvent* e) { UiPostKey(m_hwnd, e, false); }

void PaintedFace::inputMethodEvent(QInputMethodEvent* e) {
  UiPostText(m_hwnd, e->commitString());
  e->accept();
}

void PaintedFace::Post(QMouseEvent* e, UINT message) {
  UiPostMouse(m_hwnd, message, ToClient(e->position()), e->buttons(), e->modifiers());
}

void UiSetFaceGeometry(QWidget* face, const QRect& g) {
  if (auto* painted = dynamic_cast<PaintedFace*>(face)) painted->Place(g);
  else face->setGeometry(g);
}

// The face of a window that paints itself (frames, dialogs, custom windows): shows the picture
// the owner last painted inside the caption and borders this layer draws, and posts the
// user's mouse and key input to the window (internal to platform/ui).
#pragma once

#include <QtWidgets/QWidget>

#include "platform/ui/Face.h"

class PaintedFace : public QWidget {
 public:
  PaintedFace(HWND hwnd, QWidget* parent);
  void SetPicture(const QImage& picture);
  void SetFrame(const RECT& insets, LONG style, const QString& caption, const QColor& background);
  void SetCaption(const QString& caption);
  // The frame after a style change (scroll bars shown or hidden).
  void SetInsets(const RECT& insets, LONG style);
  // The scroll bars, painted by the owner, at their places in the window.
  void SetNonClient(const QImage& vbar, QPoint vpos, const QImage& hbar, QPoint hpos);
  // Places the face where its window is; the move and resize this causes are no news.
  void Place(const QRect& g);
  // Client parts where the left button moves the top-level window (UiSetMoveArea).
  void SetMoveArea(const QRegion& area) { m_moveArea = area; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void moveEvent(QMoveEvent*) override { ReportPlace(); }
  void resizeEvent(QResizeEvent*) override { ReportPlace(); }
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is the window's key

 private:
  void PaintFrame(QPainter& p, const QRect& client, const QRegion& region);
  QPoint ToClient(const QPointF& pos) const;
  QRect ClientRect() const;
  QRect CloseBox() const;
  bool NonClientPress(QMouseEvent* e);
  bool MoveAreaPress(QMouseEvent* e);
  bool CaptionDoubleClick(QMouseEvent* e);
  void ReportPlace();
  void Post(QMouseEvent* e, UINT message);

  HWND m_hwnd;
  bool m_placing = false;
  QImage m_picture;
  RECT m_insets{0, 0, 0, 0};
  LONG m_style = 0;
  QString m_caption;
  QColor m_background;
  QImage m_vbar, m_hbar;
  QPoint m_vpos, m_hpos;
  QRegion m_moveArea;
  // A move by the move area that this face follows itself (no desktop to do it).
  bool m_moving = false;
  QPoint m_moveGrab;    // the pointer's screen position at the press
  QPoint m_moveOrigin;  // the top-level window's position then
};

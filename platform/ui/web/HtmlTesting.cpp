#include "platform/ui/web/HtmlTesting.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Face.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"
#include "tests/support/TestWaits.h"

namespace {

// The document laid out by the rich-text engine over the image's rectangle.
void DrawDocument(QImage& image, const QRect& where, const QString& html) {
  QPainter painter(&image);
  painter.fillRect(where, Qt::white);
  painter.translate(where.topLeft());
  QTextDocument document;
  document.setTextWidth(where.width());
  document.setHtml(html);
  document.drawContents(&painter, QRectF(0, 0, where.width(), where.height()));
}

}  // namespace

BOOL UiTestSaveWindowWithHtmlViewPng(HWND hWnd, const CHtmlView& view, LPCSTR name) {
  const char* dir = std::getenv("MERCHORA_PNG_DIR");
  if (!dir || !*dir || !name || !view.m_hWnd || !hWnd) return FALSE;
  QString html = UiQString(view.GetDocumentHtml());
  QString path = QString::fromUtf8(dir) + "/" + QString::fromUtf8(name) + ".png";
  CString temp = CString(dir) + "/" + name + ".window.png";
  if (!UiSaveWindowPng(hWnd, temp)) return FALSE;
  RECT r;
  ::GetWindowRect(view.m_hWnd, &r);
  POINT origin{r.left, r.top};
  RECT outer;
  ::GetWindowRect(hWnd, &outer);
  bool ok = false;
  UiGuiWait([&] {
    QImage image(QString::fromUtf8(temp.GetString()));
    if (image.isNull()) return;
    // The view's place in the window's picture (both rectangles are on the screen).
    QRect where(origin.x - outer.left, origin.y - outer.top, r.right - r.left, r.bottom - r.top);
    DrawDocument(image, where, html);
    ok = image.save(path, "PNG");
  }, kEventWaitMs);
  std::remove(temp.GetString());
  return ok ? TRUE : FALSE;
}

BOOL UiTestSaveHtmlViewPng(const CHtmlView& view, LPCSTR name) {
  const char* dir = std::getenv("MERCHORA_PNG_DIR");
  if (!dir || !*dir || !name || !view.m_hWnd) return FALSE;
  QString html = UiQString(view.GetDocumentHtml());
  RECT client;
  ::GetClientRect(view.m_hWnd, &client);
  QString path = QString::fromUtf8(dir) + "/" + QString::fromUtf8(name) + ".png";
  bool ok = false;
  UiGuiWait([&] {
    QImage image(qMax<LONG>(1, client.right), qMax<LONG>(1, client.bottom), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QTextDocument document;
    document.setTextWidth(image.width());
    document.setHtml(html);
    QPainter painter(&image);
    document.drawContents(&painter, QRectF(image.rect()));
    painter.end();
    ok = image.save(path, "PNG");
  }, kEventWaitMs);
  return ok ? TRUE : FALSE;
}

BOOL UiTestClickHtmlView(const CHtmlView& view, POINT at) {
  const QString address = UiQString(view.GetLocationURL());
  bool clicked = false;
  UiGuiWait([&] {
    QWidget* input = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* engine = qobject_cast<QWebEngineView*>(w))
        if (engine->url().toString() == address) input = engine->focusProxy() ? engine->focusProxy() : engine;
    if (!input) return;
    const QPointF local(at.x, at.y);
    const QPointF global = input->mapToGlobal(local);
    struct Step {
      QEvent::Type type;
      Qt::MouseButton button;
      Qt::MouseButtons buttons;
    } steps[] = {{QEvent::MouseMove, Qt::NoButton, Qt::NoButton},
                 {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton},
                 {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton}};
    for (const Step& step : steps) {
      QMouseEvent event(step.type, local, global, step.button, step.buttons, Qt::NoModifier);
      QApplication::sendEvent(input, &event);
    }
    clicked = true;
  }, kEventWaitMs);
  return clicked ? TRUE : FALSE;
}

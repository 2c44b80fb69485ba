#include "platform/ui/web/HtmlTesting.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>

#include <cstdlib>

#include "platform/ui/Face.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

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
  });
  return ok ? TRUE : FALSE;
}

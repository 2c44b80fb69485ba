// The clipboard calls of platform/shell reach the desktop's clipboard through Qt.
//
// QClipboard may be used on the GUI thread only, and platform/shell calls its provider with
// the clipboard's lock held. A provider call that waited for the GUI thread would therefore
// deadlock as soon as the GUI thread itself went for the clipboard at the same moment (it
// would block on the lock that the waiting thread holds). So no call ever waits here: the GUI
// thread uses QClipboard directly; other threads read a copy of the clipboard's text that the
// GUI thread keeps current (from QClipboard's change signal), and their writes update that
// copy at once and are handed to the GUI thread, which applies them, in order, before it next
// touches the clipboard itself.
#include <QtCore/QMetaObject>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>

#include <memory>
#include <mutex>
#include <string>

#include "platform/shell/Clipboard.h"
#include "platform/ui/UiApp.h"

namespace {

QString ToQString(const std::u16string& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

class CQtClipboard : public IClipboardProvider, public std::enable_shared_from_this<CQtClipboard> {
 public:
  // GUI thread.
  void Start() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, qApp, [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->Changed();
    });
    Changed();
  }

  bool SetText(const std::u16string& text) override {
    Write(true, text);
    return true;
  }
  bool GetText(std::u16string* text) override {
    if (UiIsGuiThread()) {
      Flush();
      const QMimeData* data = QGuiApplication::clipboard()->mimeData();
      if (!data || !data->hasText()) return false;
      *text = FromQString(data->text());
      return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasText) return false;
    *text = m_text;
    return true;
  }
  void Clear() override { Write(false, std::u16string()); }

 private:
  void Write(bool hasText, const std::u16string& text) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_hasText = hasText;
      m_text = text;
      m_pending = true;
    }
    if (UiIsGuiThread()) {
      Flush();
      return;
    }
    QMetaObject::invokeMethod(qApp, [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->Flush();
    }, Qt::QueuedConnection);
  }

  // GUI thread: the last write of any thread goes to the desktop's clipboard.
  void Flush() {
    bool hasText;
    std::u16string text;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_pending) return;
      m_pending = false;
      hasText = m_hasText;
      text = m_text;
    }
    if (hasText)
      QGuiApplication::clipboard()->setText(ToQString(text));
    else
      QGuiApplication::clipboard()->clear();
  }

  // GUI thread: someone (this program or another) changed the clipboard.
  void Changed() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pending) return;  // a newer write of ours is on its way
    m_hasText = data && data->hasText();
    m_text = m_hasText ? FromQString(data->text()) : std::u16string();
  }

  std::mutex m_mutex;
  std::u16string m_text;
  bool m_hasText = false;
  bool m_pending = false;  // a write not yet applied to QClipboard
};

}  // namespace

// Called by AfxUiInitialize on the GUI thread.
void UiInstallClipboard() {
  auto provider = std::make_shared<CQtClipboard>();
  provider->Start();
  SetClipboardProvider(provider);
}

#include "platform/ui/web/OutsideFetches.h"

#include <QtCore/QBuffer>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QUuid>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>

namespace {

// Stand-ins are "<scheme>:/outside/<key>/<kind>?<the outside address, every byte
// percent-encoded>": fully encoded, the address comes back byte for byte whatever the engine
// normalises. The key, new in every run, is known only to the request guard: a document that
// names a stand-in itself (a style sheet or a style's picture, which the guard never lets out)
// gets nothing.
const char kStandInPath[] = "/outside/";

const QString& StandInKey() {
  static const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
  return key;
}
const char kPictureKind[] = "picture";
const char kStyleSheetKind[] = "style";

// The largest picture the program accepts (the picture space's upload limit) bounds every body.
constexpr uint64_t kMostBytes = 20971520;
// A picture slower than 1 KB/s for 30 s, or longer than two minutes in all, is given up, as the
// program's other fetches of outside addresses give up.
constexpr uint32_t kLowSpeedBytesPerSecond = 1024;
constexpr uint32_t kLowSpeedMs = 30000;
constexpr uint32_t kOverallMs = 120000;
constexpr int kWorkers = 4;

// The type a picture's first bytes show; the engine sniffs what it is told is a stream.
QByteArray SniffedPictureType(const QByteArray& head) {
  if (head.startsWith("\xFF\xD8\xFF")) return "image/jpeg";
  if (head.startsWith("\x89PNG")) return "image/png";
  if (head.startsWith("GIF8")) return "image/gif";
  if (head.startsWith("BM")) return "image/bmp";
  if (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") return "image/webp";
  return "application/octet-stream";
}

}  // namespace

struct COutsideFetches::Fetch {
  std::string address;
  Kind kind = Kind::Picture;
  QPointer<QWebEngineUrlRequestJob> job;
  std::atomic<bool> dropped{false};  // the engine no longer wants the bytes
  // The outcome, written by the worker before Deliver is queued.
  QWebEngineUrlRequestJob::Error error = QWebEngineUrlRequestJob::NoError;
  QByteArray bytes;
};

COutsideFetches::COutsideFetches(QObject* parent, const std::string& userAgent)
    : QObject(parent), m_workers(new QThreadPool(this)) {
  m_workers->setMaxThreadCount(kWorkers);
  NetTimeouts timeouts;
  timeouts.connectMs = 15000;
  timeouts.receiveMs = 30000;
  m_session.Open(timeouts, userAgent);
}

COutsideFetches::~COutsideFetches() {
  // Running transfers end within milliseconds once the session closes; a name lookup under
  // way cannot be cut short and is waited for.
  m_closing = true;
  m_session.Close();
  m_workers->waitForDone();
}

QUrl COutsideFetches::StandIn(const QString& scheme, const QUrl& outside, Kind kind) {
  QUrl standIn;
  standIn.setScheme(scheme);
  standIn.setPath(QString(kStandInPath) + StandInKey() + "/" + (kind == Kind::StyleSheet ? kStyleSheetKind : kPictureKind));
  standIn.setQuery(QString::fromLatin1(outside.toEncoded().toPercentEncoding()), QUrl::StrictMode);
  return standIn;
}

bool COutsideFetches::IsStandIn(const QUrl& address) { return address.path().startsWith(kStandInPath); }

void COutsideFetches::Serve(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const QString path = url.path();
  const QString keyed = QString(kStandInPath) + StandInKey() + "/";
  if (!path.startsWith(keyed)) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  auto fetch = std::make_shared<Fetch>();
  fetch->kind = path.mid(keyed.size()) == kStyleSheetKind ? Kind::StyleSheet : Kind::Picture;
  fetch->address = QByteArray::fromPercentEncoding(url.query(QUrl::FullyEncoded).toLatin1()).toStdString();
  fetch->job = job;
  connect(job, &QObject::destroyed, this, [fetch] { fetch->dropped = true; });
  m_workers->start([this, fetch] { Run(fetch); });
}

void COutsideFetches::Run(const std::shared_ptr<Fetch>& fetch) {
  const QUrl url(QString::fromStdString(fetch->address), QUrl::StrictMode);
  const bool web = url.isValid() && (url.scheme() == "http" || url.scheme() == "https");
  // A host whose name stands for any refused address is refused before anything is sent;
  // the guarded client then judges each address it connects to, whatever a second lookup says.
  if (!web || m_closing || fetch->dropped || !m_destinations.MayFetch(url.host(QUrl::FullyEncoded).toStdString())) {
    fetch->error = QWebEngineUrlRequestJob::RequestDenied;
  } else {
    NetRequest request;
    request.url = fetch->address;
    request.outsideAddress = true;
    request.maxReplyBytes = kMostBytes;
    request.overallMs = kOverallMs;
    request.lowSpeedBytesPerSecond = kLowSpeedBytesPerSecond;
    request.lowSpeedMs = kLowSpeedMs;
    uint32_t error = 0;
    CNetTransfer* transfer = m_session.Prepare(request, nullptr, &error);
    if (!transfer) {
      fetch->error = QWebEngineUrlRequestJob::RequestFailed;
    } else {
      m_session.RunHere(transfer, [fetch] { return fetch->dropped.load(); }, 0xFFFFFFFFu);
      const uint32_t code = transfer->Code();
      const long status = transfer->HttpStatus();
      if (code == NET_ERROR_ACCESS_DENIED)
        fetch->error = QWebEngineUrlRequestJob::RequestDenied;
      else if (code != NET_OK || transfer->Truncated())
        fetch->error = QWebEngineUrlRequestJob::RequestFailed;
      else if (status < 200 || status > 299)
        fetch->error = QWebEngineUrlRequestJob::UrlNotFound;
      else
        fetch->bytes = QByteArray(transfer->ReplyBuffer(), qsizetype(transfer->ReplyLength()));
      m_session.Release(transfer);
    }
  }
  if (fetch->dropped || m_closing) return;
  QMetaObject::invokeMethod(this, [this, fetch] { Deliver(fetch); }, Qt::QueuedConnection);
}

void COutsideFetches::Deliver(const std::shared_ptr<Fetch>& fetch) {
  QWebEngineUrlRequestJob* job = fetch->job;
  if (!job) return;
  if (fetch->error != QWebEngineUrlRequestJob::NoError) {
    job->fail(fetch->error);
    return;
  }
  auto* buffer = new QBuffer(job);
  buffer->setData(fetch->bytes);
  buffer->open(QIODevice::ReadOnly);
  job->reply(fetch->kind == Kind::StyleSheet ? QByteArray("text/css") : SniffedPictureType(fetch->bytes.left(16)),
             buffer);
}

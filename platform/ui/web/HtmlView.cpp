#include "platform/ui/web/HtmlView.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>
#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestInterceptor>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlScheme>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineWidgets/QWebEngineView>

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/FileApi.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/InertMarkup.h"
#include "platform/ui/web/OutsideFetches.h"

IMPLEMENT_DYNCREATE(CHtmlView, CWnd)

BEGIN_MESSAGE_MAP(CHtmlView, CWnd)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Messages from the browser (GUI thread) to the view's thread.
const UINT kBeforeNavigateMessage = WM_APP + 0x2E01;  // sent; lParam NavigateArgs*
const UINT kBrowserEventMessage = WM_APP + 0x2E02;    // posted; wParam kind, lParam new CString*
enum EventKind : WPARAM { kNavigateComplete = 1, kDocumentComplete = 2, kStatusText = 3, kDocumentReloaded = 4 };

struct NavigateArgs {
  CString url;
  CByteArray posted;
  BOOL cancel = FALSE;
};

// Chromium's own proxy switches of the environment's flags are dropped: the engine's pictures,
// like every fetch of the program, go to their host directly, since through a proxy the guard
// of outside destinations would judge the proxy's address, never the picture's.
std::string WithoutProxySwitches(const std::string& flags) {
  std::string kept;
  size_t at = 0;
  while (at < flags.size()) {
    size_t end = flags.find(' ', at);
    if (end == std::string::npos) end = flags.size();
    std::string word = flags.substr(at, end - at);
    if (!word.empty() && word.rfind("--proxy", 0) != 0 && word.rfind("--no-proxy", 0) != 0)
      kept += (kept.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return kept;
}

// The web engine is shared with other programs' ideas of sandboxing and GPUs: as root, or
// with no display (tests), Chromium's sandbox cannot start and there is no GPU to use.
void PrepareEngineEnvironment() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    bool headless = qpa && std::strcmp(qpa, "offscreen") == 0;
    if (geteuid() == 0 || headless) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    std::string flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") : "";
    // Renderers still come from the engine's zygote, as on a desktop: started each on its own
    // (--no-zygote) every view's renderer loads the engine's libraries afresh and the program
    // forks itself for it, which cost the tests more than half of their time.
    if (headless && flags.find("--disable-gpu") == std::string::npos)
      flags += " --disable-gpu --disable-gpu-compositing --disable-dev-shm-usage";
    // The engine's own network stack reaches no host at all, a name or an address: what it
    // fetches goes through the program's guarded client (OutsideFetches.h), and a hint of a
    // page (a preconnect, a name to look up early) finds nothing to connect to.
    flags = WithoutProxySwitches(flags) + " --no-proxy-server --host-resolver-rules=\"MAP * ~NOTFOUND\"";
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
  });
}

// The program's own documents are served under this scheme, from memory. A document handed
// over inline (setContent) travels as a percent-encoded address limited to 2 MB, so a large
// query result would show as an empty page.
const char kDocumentScheme[] = "merchora-doc";

// The web engine asks for shared OpenGL contexts, and for its own schemes, before the
// application object exists.
struct EarlyAttributes {
  EarlyAttributes() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QWebEngineUrlScheme scheme(kDocumentScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
    PrepareEngineEnvironment();
  }
} g_earlyAttributes;

// Local pictures the seller put into a document with the editor's picture command: each is
// served under the program's scheme at an address no document can guess ("/local/" and a
// random key), and no other file of the disk is (a page may load no file address at all).
const char kLocalPrefix[] = "/local/";
std::mutex g_localMutex;
QHash<QString, QString> g_localFiles;  // the address's path -> the file (any thread, under the lock)

// The largest picture the program accepts (the picture space's upload limit).
constexpr qint64 kMaxLocalPictureBytes = 20971520;

// A picture's type from its first bytes; empty for what is no picture.
QByteArray PictureMimeType(const QByteArray& head) {
  if (head.startsWith("\xFF\xD8\xFF")) return "image/jpeg";
  if (head.startsWith("\x89PNG")) return "image/png";
  if (head.startsWith("GIF8")) return "image/gif";
  if (head.startsWith("BM")) return "image/bmp";
  return QByteArray();
}

// CSS addresses of a document (url(...) in style attributes and style elements) are not
// fetched unless they lie on the marketplace's picture hosts: a description written by anyone
// would otherwise tell its author who opened it and when. They go under the program's scheme,
// which serves nothing there, and come back as written when the document is read.
const char kStyleStandIn[] = "merchora-doc:/blocked/";
std::mutex g_trustedMutex;
std::function<bool(const CString&)> g_trustedAddress;  // the marketplace's picture hosts

bool IsTrustedAddress(const QString& address) {
  std::lock_guard<std::mutex> lock(g_trustedMutex);
  return g_trustedAddress && g_trustedAddress(UiGbk(address));
}

QByteArray RouteStyleAddresses(const QByteArray& html) {
  QByteArray out;
  int from = 0;
  for (int at = html.indexOf("url(", 0); at >= 0; at = html.indexOf("url(", at + 4)) {
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(html[at - 1])) || html[at - 1] == '_')) continue;
    int i = at + 4;
    while (i < html.size() && (html[i] == ' ' || html[i] == '\t' || html[i] == '"' || html[i] == '\'')) ++i;
    // '&' too: a quote written as an entity inside an attribute.
    if (i + 6 <= html.size() && html.mid(i, 6) == "&quot;") i += 6;
    QByteArray rest = html.mid(i, 8).toLower();
    if (!rest.startsWith("http:") && !rest.startsWith("https:") && !rest.startsWith("//")) continue;
    int end = i;
    while (end < html.size() && html[end] != ')' && html[end] != '"' && html[end] != '\'' && html[end] != ' ' &&
           html[end] != '&')
      ++end;
    if (IsTrustedAddress(QString::fromLatin1(html.mid(i, end - i)))) continue;
    out.append(html.constData() + from, i - from);
    out.append(kStyleStandIn);
    from = i;
  }
  if (from == 0) return html;
  out.append(html.constData() + from, html.size() - from);
  return out;
}

COutsideFetches* g_fetches = nullptr;  // the engine's requests to the network (GUI thread)

// No request of the engine reaches the network by the engine's own stack: an http or https
// one goes as a stand-in under the program's scheme, which the program's guarded client
// serves (OutsideFetches.h: where it may connect is judged on every hop, off the GUI thread),
// and any other network scheme is refused. Style sheets and fonts from outside the
// marketplace's picture hosts are never fetched. Runs on the GUI thread: nothing here waits.
class OutsideRequestGuard : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    if (scheme == "ws" || scheme == "wss" || scheme == "ftp") {
      info.block(true);
      return;
    }
    if (scheme != "http" && scheme != "https") return;
    auto type = info.resourceType();
    bool style = type == QWebEngineUrlRequestInfo::ResourceTypeStylesheet ||
                 type == QWebEngineUrlRequestInfo::ResourceTypeFontResource;
    // Pages never go outside (the view refuses such navigations before they start).
    bool page = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame ||
                type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
    if (page || (style && !IsTrustedAddress(url.toString())) || info.requestMethod() != "GET") {
      info.block(true);
      return;
    }
    auto kind = type == QWebEngineUrlRequestInfo::ResourceTypeStylesheet ? COutsideFetches::Kind::StyleSheet
                                                                         : COutsideFetches::Kind::Picture;
    info.redirect(COutsideFetches::StandIn(kDocumentScheme, url, kind));
  }
};

// The documents of every view, by the view's key (GUI thread only).
class DocumentSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  QHash<QString, QByteArray> documents;

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    if (COutsideFetches::IsStandIn(job->requestUrl())) {
      if (g_fetches) g_fetches->Serve(job);
      else job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    if (job->requestUrl().path().startsWith(kLocalPrefix)) {
      ServeLocalPicture(job);
      return;
    }
    auto it = documents.constFind(job->requestUrl().path());
    if (it == documents.constEnd()) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(*it);
    buffer->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=GBK", buffer);
  }

 private:
  // Only a regular file of at most the upload limit whose bytes are a picture.
  static void ServeLocalPicture(QWebEngineUrlRequestJob* job) {
    QString file;
    {
      std::lock_guard<std::mutex> lock(g_localMutex);
      file = g_localFiles.value(job->requestUrl().path());
    }
    QFileInfo info(file);
    QFile in(file);
    if (file.isEmpty() || !info.isFile() || info.size() > kMaxLocalPictureBytes || !in.open(QIODevice::ReadOnly)) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    QByteArray bytes = in.read(kMaxLocalPictureBytes + 1);
    QByteArray type = PictureMimeType(bytes.left(8));
    if (type.isEmpty() || bytes.size() > kMaxLocalPictureBytes) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(type, buffer);
  }
};

DocumentSchemeHandler* g_documents = nullptr;

// The engine commits a page's "about:" navigations (the blank page, a frame's srcdoc) without
// asking the view, and other "about:" addresses only as the blank page: following them would
// wipe the document the seller is looking at. Every document of a view, frames included,
// therefore carries the frame guard below, which hands the navigation over under the
// program's scheme, where the view is asked (and the program's command addresses
// "about:tb_zvk..." reach the hook).
const char kCommandStandIn[] = "merchora-doc:/command/";

// The frame guard, run in the program's world of every document of a view as it is created
// (the page's own scripts stay off).
//  - A link (HTML, an image map's area, SVG) or a form is judged when it is followed, on the
//    address the engine decoded and resolved from it (its character references, tabs and
//    newlines, controls in front: the engine's own reading), never on its bytes; the innermost
//    link decides, as it is the one the engine follows. An "about:" address goes under the
//    program's scheme, where the view is asked.
//  - The stand-in of the inert markup (InertMarkup.h; its digits end the query of the view's
//    address) is taken out of every text and attribute value as the parser makes them, so the
//    document shows as written; only the attribute names keep it.
//  - A frame's document (srcdoc) gets a first <base> with an empty address, which leaves it
//    resolving against the view's own address as it inherits it: a <base> of its own without a
//    scheme ("//host/", "\\host\") would resolve against the program's scheme to an address
//    that scheme cannot have, and the renderer dies on it. The base is the frame mark, which
//    reading takes out again.
const char16_t kFrameGuard[] = uR"JS(
(function () {
  if (window.__merGuard) return;
  window.__merGuard = true;
  var commandStandIn = 'merchora-doc:/command/';
  var htmlNs = 'http://www.w3.org/1999/xhtml', svgNs = 'http://www.w3.org/2000/svg';
  var xlinkNs = 'http://www.w3.org/1999/xlink';
  function linkAddress(n) {
    if (n.namespaceURI === htmlNs && (n.localName === 'a' || n.localName === 'area'))
      return n.hasAttribute('href') ? n.href : null;
    if (n.namespaceURI === svgNs && n.localName === 'a') {
      if (!n.hasAttribute('href') && !n.hasAttributeNS(xlinkNs, 'href')) return null;
      try {
        return new URL(n.href.baseVal, n.baseURI).href;
      } catch (e) {
        return 'about:blank';
      }
    }
    return null;
  }
  function leadsToAbout(address) { return /^about:/i.test(address); }
  function handOver(e, address) {
    e.preventDefault();
    window.location.href = commandStandIn + address.slice(6);
  }
  function followed(e) {
    var path = e.composedPath();
    for (var i = 0; i < path.length; ++i) {
      var n = path[i];
      if (!n || n.nodeType !== 1) continue;
      var address = linkAddress(n);
      if (address === null) continue;
      if (leadsToAbout(address)) handOver(e, address);
      return;
    }
  }
  var formAction = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'action').get;
  window.addEventListener('click', followed, true);
  window.addEventListener('auxclick', followed, true);
  window.addEventListener('submit', function (e) {
    var by = e.submitter;
    var address = by && by.hasAttribute('formaction') ? by.formAction : formAction.call(e.target);
    if (leadsToAbout(address)) handOver(e, address);
  }, true);

  var standIn = null;
  try {
    var digits = /-([0-9a-f]{8})$/.exec(window.top.location.search);
    if (digits && /^merchora-doc:/.test(window.top.location.href)) standIn = 'merchora-off-' + digits[1] + '-';
  } catch (e) {}
  if (!standIn) return;
  var frameMark = '<base href ' + standIn + '>';
  function clean(text) { return text.split(standIn).join(''); }
  function markFrame(attr) {
    var text = attr.value;
    if (text.indexOf(frameMark) >= 0) return;
    var doctype = /^[\t\n\f\r ]*<!doctype[^>]*>/i.exec(text);
    var at = doctype ? doctype[0].length : 0;
    attr.value = text.slice(0, at) + frameMark + text.slice(at);
  }
  function fix(root) {
    var walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT | NodeFilter.SHOW_COMMENT);
    for (var n = walker.currentNode; n; n = walker.nextNode()) {
      if (n.nodeType === 3 || n.nodeType === 8) {
        if (n.data.indexOf(standIn) >= 0) n.data = clean(n.data);
        continue;
      }
      if (n.nodeType !== 1) continue;
      var frame = n.namespaceURI === htmlNs && n.localName === 'iframe';
      var attrs = Array.prototype.slice.call(n.attributes);
      for (var i = 0; i < attrs.length; ++i) {
        var a = attrs[i];
        if (frame && a.localName === 'srcdoc' && !a.namespaceURI) markFrame(a);
        else if (a.value.indexOf(standIn) >= 0) a.value = clean(a.value);
      }
    }
  }
  new MutationObserver(function (records) {
    for (var i = 0; i < records.length; ++i)
      for (var j = 0; j < records[i].addedNodes.length; ++j) fix(records[i].addedNodes[j]);
  }).observe(document, { childList: true, subtree: true });
  document.addEventListener('DOMContentLoaded', function () { fix(document); }, true);
})();
)JS";

QWebEngineScript FrameGuardScript() {
  QWebEngineScript script;
  script.setName(QStringLiteral("merchora-frame-guard"));
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(true);
  script.setSourceCode(QString::fromUtf16(kFrameGuard));
  return script;
}

// The address a page asked for as the document wrote it.
QString WrittenAddress(const QUrl& url) {
  QString text = url.toString();
  if (url.scheme() == kDocumentScheme && text.startsWith(kCommandStandIn))
    return "about:" + text.mid(static_cast<int>(sizeof(kCommandStandIn) - 1));
  return text;
}

// One profile for every view: in memory only, nothing written to disk.
QWebEngineProfile* SharedProfile() {
  static QWebEngineProfile* profile = [] {
    auto* p = new QWebEngineProfile(QCoreApplication::instance());
    p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    g_documents = new DocumentSchemeHandler(p);
    p->installUrlSchemeHandler(kDocumentScheme, g_documents);
    g_fetches = new COutsideFetches(p, p->httpUserAgent().toStdString());
    p->setUrlRequestInterceptor(new OutsideRequestGuard(p));
    return p;
  }();
  return profile;
}

// The document with a <base> of its own address before anything of its own (after a leading
// document type, which must come first). The first <base> of a document decides what its
// addresses resolve against, so none that the text holds, of whatever spelling, has a say:
// one without a scheme ("//host/", "\\host\") would resolve against the program's scheme to
// an address that scheme cannot have, and the engine's renderer dies on it.
QByteArray WithOwnBase(const QByteArray& html, const QUrl& address) {
  QByteArray base = "<base href=\"" + address.toEncoded() + "\">";
  int at = 0;
  while (at < html.size() && std::isspace(static_cast<unsigned char>(html[at]))) ++at;
  if (qstrnicmp(html.constData() + at, "<!doctype", 9) == 0) {
    int end = html.indexOf('>', at);
    if (end >= 0) return html.left(end + 1) + base + html.mid(end + 1);
  }
  return base + html;
}

void PostEvent(HWND hwnd, EventKind kind, const QString& text) {
  auto* payload = new CString(UiGbk(text));
  if (!::PostMessage(hwnd, kBrowserEventMessage, kind, reinterpret_cast<LPARAM>(payload))) delete payload;
}

}  // namespace

// The GUI side of a view: the page, the widget, and the one load the program itself started.
class HtmlViewEngine : public QWebEnginePage {
 public:
  HtmlViewEngine(HWND hwnd, QWidget* parent)
      : QWebEnginePage(SharedProfile(), nullptr), m_hwnd(hwnd), m_key(QString("/view%1").arg(++s_views)) {
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    scripts().insert(FrameGuardScript());
    view = new QWebEngineView(parent);
    view->setPage(this);
    view->show();
    // Only the end of the load the program started last completes the document: the end of
    // one it replaced comes late and names the replaced address.
    connect(this, &QWebEnginePage::loadingChanged, [this](const QWebEngineLoadingInfo& info) {
      bool ended = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                   info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
      if (ended && info.url() == m_expected) loaded = true;
      bool over = ended || info.status() == QWebEngineLoadingInfo::LoadStoppedStatus;
      if (over && m_inlineLoading && (info.url() == QUrl("about:blank") || info.url().scheme() == "data"))
        InlineEnded();
    });
    connect(this, &QWebEnginePage::loadFinished, [this](bool) {
      PostEvent(m_hwnd, kNavigateComplete, url().toString());
      PostEvent(m_hwnd, kDocumentComplete, url().toString());
    });
    connect(this, &QWebEnginePage::renderProcessTerminated,
            [this](RenderProcessTerminationStatus, int) { RendererLost(); });
    connect(this, &QWebEnginePage::linkHovered, [this](const QString& link) { PostEvent(m_hwnd, kStatusText, link); });
  }
  ~HtmlViewEngine() override {
    // The renderer goes with the page, which is no longer this one to load again.
    disconnect(this, &QWebEnginePage::renderProcessTerminated, nullptr, nullptr);
    questions->EndAll();
    // The view goes first: a page must not outlive its widget's use of it half-way.
    delete view;
    if (g_documents) g_documents->documents.remove(m_key);
  }

  // An empty document is the blank page; any other is served from memory, whatever its size,
  // and resolves against its own address whatever <base> it holds.
  void LoadOwn(const QByteArray& bytes, const QString& standInDigits = QString()) {
    loaded = false;
    lost = false;
    m_reloaded = false;
    if (bytes.isEmpty() || !g_documents) {
      m_ownInline = true;
      m_own = QUrl();
      m_expected = QUrl("about:blank");
      m_deferred = QUrl();
      LoadInline(bytes);
      return;
    }
    QUrl address;
    address.setScheme(kDocumentScheme);
    address.setPath(m_key);
    // A new address per load (never a cached page), which ends with the digits of the text's
    // stand-in of the inert markup for the frame guard.
    address.setQuery(QString::number(++m_loads) + "-" + standInDigits);
    QByteArray routed = RouteStyleAddresses(bytes);
    g_documents->documents.insert(m_key, WithOwnBase(routed, address));
    m_expected = address;
    // The engine drops a load asked for while it still commits an inline page (the blank page
    // a new view starts with): such a load goes once that page has ended.
    if (m_inlineLoading) {
      m_deferred = address;
      return;
    }
    m_ownInline = false;
    m_own = address;
    LoadOwnAddress();
  }

  // The questions to the renderer (a script, the page's text) that wait for an answer: they
  // end (done(0)) when the renderer goes, as no answer will come. Shared with the questions'
  // callbacks, which the page may call while it goes. GUI thread only.
  struct Questions {
    std::map<quint64, std::function<void(int)>> waiting;
    quint64 last = 0;
    quint64 Ask(std::function<void(int)> done) {
      waiting.emplace(++last, std::move(done));
      return last;
    }
    void Answered(quint64 question) { waiting.erase(question); }
    void EndAll() {
      std::map<quint64, std::function<void(int)>> ended;
      ended.swap(waiting);
      for (auto& [question, done] : ended) done(0);
    }
  };
  const std::shared_ptr<Questions> questions = std::make_shared<Questions>();

  QWebEngineView* view = nullptr;
  std::atomic<bool> loaded{false};
  // The renderer went and its replacement went too: questions fail at once (GUI thread).
  bool lost = false;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    // The program's own load, known by the load it started and not yet taken: once taken, the
    // same address again is the page's (a refresh of the document reloads it, and what the
    // seller edited is gone). The hook sees only what pages start.
    if (isMainFrame && TakeOwnLoad(url)) return true;
    NavigateArgs args;
    args.url = UiGbk(WrittenAddress(url));
    ::SendMessage(m_hwnd, kBeforeNavigateMessage, 0, reinterpret_cast<LPARAM>(&args));
    if (args.cancel) return false;
    // Nothing but the program's own documents is shown: pages never lead outside, the page
    // itself never leaves the document the program gave it, and a frame never leads it away
    // (a frame's link or form aimed at the top asks here as the main frame's). A frame keeps
    // the document it was given too: what it holds is part of the view's document.
    return false;
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

 private:
  // Every load of the main frame goes through these two, which note it as the program's.
  void LoadOwnAddress() {
    m_pending = Pending::kAddress;
    load(m_own);
  }
  // Inline: the document goes as a "data:" address, which no page may open by itself, and
  // ends as the blank page.
  void LoadInline(const QByteArray& bytes = QByteArray()) {
    m_pending = Pending::kInline;
    m_inlineLoading = true;
    setContent(bytes, "text/html;charset=GBK", m_expected);
  }
  // Whether the main frame's navigation to url is the program's load not yet taken; takes it.
  bool TakeOwnLoad(const QUrl& url) {
    bool own = (m_pending == Pending::kAddress && url == m_own) ||
               (m_pending == Pending::kInline && url.scheme() == "data");
    if (own) m_pending = Pending::kNone;
    return own;
  }

  // The renderer went (it crashed or was killed; its document with it), and every question
  // would wait out its time-out. The document the program loaded last is loaded once more,
  // in a new renderer; when that one goes too, questions fail at once until the next document.
  void RendererLost() {
    questions->EndAll();
    if (m_reloaded) {
      lost = true;
      return;
    }
    m_reloaded = true;
    loaded = false;
    PostEvent(m_hwnd, kDocumentReloaded, QString());
    if (m_ownInline || m_own.isEmpty())
      LoadInline();
    else
      LoadOwnAddress();
  }

  // The inline page has ended: the load asked for meanwhile goes now.
  void InlineEnded() {
    m_inlineLoading = false;
    if (m_deferred.isEmpty()) return;
    m_ownInline = false;
    m_own = m_deferred;
    m_deferred = QUrl();
    LoadOwnAddress();
  }

  HWND m_hwnd;
  QString m_key;  // this view's document under the program's scheme
  QUrl m_own;          // the address of the program's last load (empty: it went inline)
  bool m_ownInline = false;
  QUrl m_expected;     // the address that load ends with
  bool m_inlineLoading = false;  // an inline page is on its way
  QUrl m_deferred;               // the load that waits for it
  quint64 m_loads = 0;
  // The program's main-frame load on its way, until the engine asks for it.
  enum class Pending { kNone, kAddress, kInline } m_pending = Pending::kNone;
  bool m_reloaded = false;  // the document has been loaded again after its renderer went
  static inline quint64 s_views = 0;  // GUI thread only
};

CHtmlView::CHtmlView() = default;

CHtmlView::~CHtmlView() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CHtmlView::Create(LPCSTR cls, LPCSTR name, DWORD style, const RECT& rect, CWnd* parent, UINT id, void* context) {
  PrepareEngineEnvironment();
  if (!CWnd::Create(cls, name, style, rect, parent, id, context)) return FALSE;
  UiRef w = UiFind(m_hWnd);
  if (!w) return FALSE;
  UiGuiWait([&] {
    if (w->face) m_engine = new HtmlViewEngine(m_hWnd, w->face);
  });
  if (!m_engine) return FALSE;  // the caller destroys the window
  RECT client;
  GetClientRect(&client);
  PlaceBrowser(client.right, client.bottom);
  return TRUE;
}

void CHtmlView::PlaceBrowser(int cx, int cy) {
  if (!m_engine) return;
  POINT origin = UiClientOrigin(m_hWnd);
  UiGuiWait([&] { m_engine->view->setGeometry(origin.x, origin.y, cx, cy); });
}

void CHtmlView::OnSize(UINT, int cx, int cy) { PlaceBrowser(cx, cy); }

void CHtmlView::OnDestroy() {
  if (m_engine) {
    HtmlViewEngine* engine = m_engine;
    m_engine = nullptr;
    UiGuiWait([&] { delete engine; });
  }
  // Browser events still queued for the view carry texts of their own.
  MSG msg;
  while (::PeekMessage(&msg, m_hWnd, kBrowserEventMessage, kBrowserEventMessage, PM_REMOVE))
    delete reinterpret_cast<CString*>(msg.lParam);
  CWnd::OnDestroy();
}

void CHtmlView::Navigate2(LPCSTR url, DWORD flags, LPCSTR target, LPCSTR headers, LPVOID postData, DWORD postLength) {
  if (!m_engine || !url) return;
  CByteArray posted;
  for (DWORD i = 0; postData && i < postLength; ++i) posted.Add(static_cast<const BYTE*>(postData)[i]);
  BOOL cancel = FALSE;
  OnBeforeNavigate2(url, flags, target, posted, headers, &cancel);
  if (cancel || CString(url).Left(6).CompareNoCase("about:") != 0) return;
  m_bHasDocument = TRUE;
  UiGuiWait([&] { m_engine->LoadOwn(QByteArray()); });
}

namespace {

// A local picture's file address as a document's HTML writes it in an attribute.
CString WrittenFileAddress(const CString& path) {
  CString written = "file://" + path;
  written.Replace("&", "&amp;");
  written.Replace("\"", "&quot;");
  return written;
}

}  // namespace

void CHtmlView::SetTrustedAddressTest(std::function<bool(const CString& address)> test) {
  std::lock_guard<std::mutex> lock(g_trustedMutex);
  g_trustedAddress = std::move(test);
}

CString CHtmlView::ServeLocalPicture(const CString& path) {
  for (const auto& [address, file] : m_localPictures)
    if (file == path) return address;
  QString key = QString(kLocalPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
  {
    std::lock_guard<std::mutex> lock(g_localMutex);
    g_localFiles.insert(key, QString::fromStdString(ToSystemPath(path)));
  }
  CString address = CString(kDocumentScheme) + ":" + UiGbk(key);
  m_localPictures.emplace_back(address, path);
  return address;
}

CString CHtmlView::WrittenHtml(CString html) const {
  // The frame guard's mark first (it holds the stand-in), as the engine writes it in an
  // attribute's value with its angle brackets as they are or as references, then the stand-in.
  if (!m_standIn.IsEmpty()) {
    html.Replace("<base href " + m_standIn + ">", "");
    html.Replace("&lt;base href " + m_standIn + "&gt;", "");
  }
  html = RestoreInertMarkup(html, m_standIn);
  html.Replace(kStyleStandIn, "");
  for (const auto& [address, file] : m_localPictures) html.Replace(address, WrittenFileAddress(file));
  return html;
}

BOOL CHtmlView::LoadDocumentText(const CString& text) {
  if (!m_engine || !m_bHasDocument) return FALSE;
  // The pictures the seller put in with the editor show again when the document comes back.
  CString shown = text;
  for (const auto& [address, file] : m_localPictures) shown.Replace(WrittenFileAddress(file), address);
  // A refresh the text holds would reload the view's document or empty it (the engine goes to
  // the blank page without asking), whatever the seller did in it since.
  m_standIn = NewInertStandIn(shown);
  shown = MakeMarkupInert(shown, m_standIn);
  QByteArray bytes(shown.GetString(), shown.GetLength());
  const QString digits = QString::fromLatin1(m_standIn.Right(9).Left(8).GetString());
  UiGuiWait([&] { m_engine->LoadOwn(bytes, digits); });
  return TRUE;
}

BOOL CHtmlView::ExecWB(int cmdID, int, void*, void*) {
  if (!m_engine) return FALSE;
  QWebEnginePage::WebAction action;
  switch (cmdID) {
    case OLECMDID_SELECTALL: action = QWebEnginePage::SelectAll; break;
    case OLECMDID_COPY: action = QWebEnginePage::Copy; break;
    case OLECMDID_CUT: action = QWebEnginePage::Cut; break;
    case OLECMDID_PASTE: action = QWebEnginePage::Paste; break;
    case OLECMDID_STOP: action = QWebEnginePage::Stop; break;
    default: return FALSE;
  }
  UiGuiWait([&] {
    // Editing commands act on the focused frame of the page.
    if (action != QWebEnginePage::Stop) m_engine->view->setFocus();
    m_engine->triggerAction(action);
  });
  return TRUE;
}

void CHtmlView::Stop() { ExecWB(OLECMDID_STOP, OLECMDEXECOPT_DODEFAULT); }

BOOL CHtmlView::ExecFormsCommand(DWORD, void*, void*) { return FALSE; }

CString CHtmlView::GetLocationURL() const {
  QString url;
  if (m_engine) UiGuiWait([&] { url = m_engine->url().toString(); });
  return UiGbk(url);
}

// The page hands its text over through a callback on the GUI thread; the caller waits as for
// a sent message's reply (messages sent to its windows are handled meanwhile), up to the
// time-out. An answer that comes later finds only the shared record.
static CString AskPage(HtmlViewEngine* engine,
                       void (QWebEnginePage::*ask)(const std::function<void(const QString&)>&) const,
                       int timeoutMs = 10000) {
  struct Answer {
    std::mutex mutex;
    QString text;
  };
  auto answer = std::make_shared<Answer>();
  if (!engine) return CString();
  QPointer<HtmlViewEngine> page = engine;
  UiCallFace([page, ask, answer, timeoutMs](std::function<void(int)> done) {
    if (!page || page->lost) {
      done(0);
      return;
    }
    auto questions = page->questions;
    quint64 question = questions->Ask(done);
    (page->*ask)([questions, question, answer, done](const QString& t) {
      {
        std::lock_guard<std::mutex> lock(answer->mutex);
        answer->text = t;
      }
      questions->Answered(question);
      done(1);
    });
    QTimer::singleShot(timeoutMs, qApp, [questions, question, done] {
      questions->Answered(question);
      done(0);
    });
  }, 0);
  std::lock_guard<std::mutex> lock(answer->mutex);
  return UiGbk(answer->text);
}

namespace {

// Runs fn on the GUI thread once the page's last load has ended, or gives up at the deadline
// (fn(false)); a page that goes meanwhile gives up at once.
void WhenLoaded(QPointer<HtmlViewEngine> engine, qint64 deadline, std::function<void(bool)> fn) {
  if (!engine || QDateTime::currentMSecsSinceEpoch() > deadline) {
    fn(false);
    return;
  }
  if (engine->lost) {
    fn(false);
    return;
  }
  if (engine->loaded) {
    fn(true);
    return;
  }
  QTimer::singleShot(5, qApp, [engine, deadline, fn] { WhenLoaded(engine, deadline, fn); });
}

}  // namespace

CStringW CHtmlView::RunIsolatedScript(const CStringW& script, BOOL* ok, int timeoutMs) const {
  if (ok) *ok = FALSE;
  if (!m_engine) return CStringW();
  struct Answer {
    std::mutex mutex;
    QString text;
  };
  auto answer = std::make_shared<Answer>();
  QString js = QString::fromUtf16(script.GetString(), script.GetLength());
  QPointer<HtmlViewEngine> engine = m_engine;
  int result = UiCallFace([engine, js, answer, timeoutMs](std::function<void(int)> done) {
    if (!engine) {
      done(0);
      return;
    }
    auto questions = engine->questions;
    quint64 question = questions->Ask(done);
    qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    WhenLoaded(engine, deadline, [engine, questions, question, js, answer, done](bool loaded) {
      if (!loaded || !engine) {
        questions->Answered(question);
        done(0);
        return;
      }
      engine->runJavaScript(js, QWebEngineScript::ApplicationWorld, [questions, question, answer, done](const QVariant& value) {
        {
          std::lock_guard<std::mutex> lock(answer->mutex);
          answer->text = value.toString();
        }
        questions->Answered(question);
        done(1);
      });
    });
    QTimer::singleShot(timeoutMs + 1000, qApp, [questions, question, done] {
      questions->Answered(question);
      done(0);
    });
  }, 0);
  if (ok) *ok = result == 1;
  std::lock_guard<std::mutex> lock(answer->mutex);
  return CStringW(reinterpret_cast<const char16_t*>(answer->text.utf16()), static_cast<int>(answer->text.size()));
}

CString CHtmlView::GetDocumentPlainText() const { return AskPage(m_engine, &QWebEnginePage::toPlainText); }
namespace {

// The document without the <base> of its own address the view put first (WithOwnBase).
CString WithoutOwnBase(CString html) {
  const CString own = CString("<base href=\"") + kDocumentScheme + ":/view";
  int at = html.Find(own);
  int end = at < 0 ? -1 : html.Find("\">", at);
  if (end >= 0) html.Delete(at, end + 2 - at);
  return html;
}

}  // namespace

// The document as it was written.
CString CHtmlView::GetDocumentHtml() const {
  return WrittenHtml(WithoutOwnBase(AskPage(m_engine, &QWebEnginePage::toHtml)));
}

CString CHtmlView::GetSelectedText() const {
  QString text;
  if (m_engine) UiGuiWait([&] { text = m_engine->selectedText(); });
  return UiGbk(text);
}

int CHtmlView::RendererProcessIdForTest() const {
  qint64 pid = 0;
  if (m_engine) UiGuiWait([&] { pid = m_engine->renderProcessPid(); });
  return static_cast<int>(pid);
}

BOOL CHtmlView::IsDocumentComplete() const { return m_engine && m_engine->loaded.load(); }

int CHtmlView::GetShownPictureCount() const {
  BOOL ok = FALSE;
  CStringW answer = RunIsolatedScript(
      u"String(Array.prototype.filter.call(document.images, function (i) { return i.complete && i.naturalWidth > 0; }).length)",
      &ok);
  if (!ok) return -1;
  return QString::fromUtf16(answer.GetString(), answer.GetLength()).toInt();
}

void CHtmlView::OnBeforeNavigate2(LPCSTR, DWORD, LPCSTR, CByteArray&, LPCSTR, BOOL* pbCancel) {
  if (pbCancel) *pbCancel = FALSE;
}
void CHtmlView::OnNavigateComplete2(LPCSTR) {}
void CHtmlView::OnDocumentComplete(LPCSTR) {}
void CHtmlView::OnStatusTextChange(LPCSTR) {}
void CHtmlView::OnDocumentReloaded() {}

LRESULT CHtmlView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kBeforeNavigateMessage) {
    auto* args = reinterpret_cast<NavigateArgs*>(lParam);
    OnBeforeNavigate2(args->url, 0, nullptr, args->posted, nullptr, &args->cancel);
    return 0;
  }
  if (message == kBrowserEventMessage) {
    CString* text = reinterpret_cast<CString*>(lParam);
    switch (wParam) {
      case kNavigateComplete: OnNavigateComplete2(*text); break;
      case kDocumentComplete: OnDocumentComplete(*text); break;
      case kStatusText: OnStatusTextChange(*text); break;
      case kDocumentReloaded: OnDocumentReloaded(); break;
      default: break;
    }
    delete text;
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

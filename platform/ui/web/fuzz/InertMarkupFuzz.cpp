// Fuzz target: a description's pragma directives against the view's document. After the view's
// preparation no "http-equiv" stands where the tokenizer may start an attribute's name (no
// pragma directive, a refresh among them, reaches the engine as one), and taking the stand-ins
// away gives back the text byte for byte.
//
// Where the web engine can start (a display, or the off-screen platform the fuzz runs set), the
// text is also shown in a view: the view keeps its document, and what it reads back is what the
// engine writes for the text itself, parsed by the engine's own parser from the same bytes with
// the view's <base> and without stand-ins (a parser that runs nothing and loads nothing). A
// difference is a stand-in the reading missed or one that changed how the engine built the
// document; a renderer that dies on a text fails as well.
#include <strings.h>

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlView.h"
#include "platform/ui/web/InertMarkup.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Whether the tokenizer may read a pragma directive's attribute at `at`.
bool LiveAt(const CString& text, int at) {
  const char* p = text.GetString() + at;
  const int left = text.GetLength() - at;
  char before = text[at - 1];
  return left >= 10 && strncasecmp(p, "http-equiv", 10) == 0 &&
         (Blank(before) || before == '/' || before == '"' || before == '\'');
}

bool HoldsIgnoringCase(const CString& text, const char* word) {
  const int n = static_cast<int>(std::strlen(word));
  for (int at = 0; at + n <= text.GetLength(); ++at)
    if (strncasecmp(text.GetString() + at, word, n) == 0) return true;
  return false;
}

const DWORD kWaitMs = 20000;

// A document written as the views read documents (the HTML writer of outerHTML and innerHTML).
const char16_t kWriting[] = u"(function (d) {"
    u"var t = '';"
    u"for (var n = d.firstChild; n; n = n.nextSibling) {"
    u"  if (n.nodeType === 1) t += n.outerHTML;"
    u"  else if (n.nodeType === 8) t += '<!--' + n.data + '-->';"
    u"  else if (n.nodeType === 10) t += new XMLSerializer().serializeToString(n);"
    u"}"
    u"return t;"
    u"})";

class EngineView : public CHtmlView {
 public:
  // The document as the engine writes it, read back as the view reads it.
  BOOL ReadBack(CString* html) {
    BOOL ok = FALSE;
    CStringW written = RunIsolatedScript(CStringW(kWriting) + CStringW(u"(document)"), &ok, kWaitMs);
    if (ok) *html = WrittenHtml(CString(written));
    return ok;
  }
  // The same bytes parsed by the engine's own parser (their code page decoded as the document's
  // is), behind the <base> the view gives the document, the way the view puts it in.
  BOOL EngineWriting(const CString& text, CString* html) {
    const CString base = "<base href=\"" + GetLocationURL() + "\">";
    CStringW script = CStringW(u"(function (b64, base) {"
        u"var bytes = Uint8Array.from(atob(b64), function (c) { return c.charCodeAt(0); });"
        u"var text = new TextDecoder('gbk').decode(bytes);"
        u"var at = /^[ \\t\\n\\v\\f\\r]*/.exec(text)[0].length, end = -1;"
        u"if (/^<!doctype/i.test(text.slice(at))) end = text.indexOf('>', at);"
        u"text = end >= 0 ? text.slice(0, end + 1) + base + text.slice(end + 1) : base + text;"
        u"return (") + CStringW(kWriting) + CStringW(u")(new DOMParser().parseFromString(text, 'text/html'));"
        u"})('") + CStringW(CString(QByteArray(text.GetString(), text.GetLength()).toBase64().constData())) +
        CStringW(u"', '") + CStringW(base) + CStringW(u"')");
    BOOL ok = FALSE;
    CStringW written = RunIsolatedScript(script, &ok, kWaitMs);
    if (ok) *html = CString(written);
    return ok;
  }
};

struct Engine {
  CFrameWnd* frame = nullptr;
  EngineView* view = nullptr;
};
Engine* g_engine = nullptr;

// The view, made at the first text; none where the engine cannot start.
EngineView* TheView() {
  static bool tried = false;
  if (tried) return g_engine ? g_engine->view : nullptr;
  tried = true;
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) return nullptr;
  UiTestInitialize();
  auto* engine = new Engine;
  engine->frame = new CFrameWnd;
  if (!engine->frame->Create(nullptr, "fuzz", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 400))) return nullptr;
  engine->view = new EngineView;
  if (!engine->view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 360), engine->frame, 1)) {
    engine->frame->DestroyWindow();
    return nullptr;
  }
  engine->view->Navigate2("about:blank");
  g_engine = engine;
  // The view ends inside the run, before the toolkit's own statics.
  std::atexit([] {
    g_engine->view->DestroyWindow();
    delete g_engine->view;
    g_engine->frame->DestroyWindow();
    delete g_engine;
    g_engine = nullptr;
  });
  return engine->view;
}

void ShownByTheEngine(const CString& html) {
  EngineView* view = html.IsEmpty() ? nullptr : TheView();  // an empty text is the blank page
  if (!view) return;
  if (!view->LoadDocumentText(html)) abort();
  if (!UiPumpUntil([&] { return view->IsDocumentComplete() == TRUE; }, kWaitMs)) abort();
  const CString address = view->GetLocationURL();
  CString read, expected;
  if (!view->ReadBack(&read) || !view->EngineWriting(html, &expected)) abort();
  if (read != expected || view->GetLocationURL() != address) {
    std::fprintf(stderr, "read back:\n%s\nthe engine writes:\n%s\nat %s\n", read.GetString(), expected.GetString(),
                 view->GetLocationURL().GetString());
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CString html(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const CString standIn = NewInertStandIn(html);
  const CString inert = MakeMarkupInert(html, standIn);
  for (int at = 1; at < inert.GetLength(); ++at)
    if (LiveAt(inert, at)) abort();
  if (RestoreInertMarkup(inert, standIn) != html) abort();
  // The engine takes seconds a text: it sees those where a stand-in or a frame's mark stands.
  if (inert != html || HoldsIgnoringCase(html, "srcdoc")) ShownByTheEngine(html);
  return 0;
}

#include "platform/ui/web/HtmlEditView.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/LocalFileAddress.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/web/HtmlEditDialogs.h"

IMPLEMENT_DYNCREATE(CHtmlEditView, CHtmlView)

namespace {

// The editor's script library, defined once per document in the program's world. The
// selection helpers give the document a caret at its start when it has none, as MSHTML's
// editor always has one.
const char16_t kLibrary[] = uR"JS(
(function () {
  if (window.__mer) return;
  var m = window.__mer = {};
  var controls = /^(IMG|INPUT|TEXTAREA|SELECT|BUTTON|HR|TABLE|OBJECT|EMBED|IFRAME|MARQUEE)$/;
  m.sel = function () {
    var s = document.getSelection();
    if (!s) return null;
    if (s.rangeCount === 0) {
      var r = document.createRange();
      r.setStart(document.body || document.documentElement, 0);
      r.collapse(true);
      s.addRange(r);
    }
    return s;
  };
  m.control = function (r) {
    if (r.startContainer !== r.endContainer || r.startContainer.nodeType !== 1) return null;
    if (r.endOffset - r.startOffset !== 1) return null;
    var n = r.startContainer.childNodes[r.startOffset];
    return n && n.nodeType === 1 && controls.test(n.tagName) ? n : null;
  };
  m.status = function (name) {
    m.sel();
    var f = 0;
    try {
      if (document.queryCommandSupported(name)) f |= 1;
      if (document.queryCommandEnabled(name)) f |= 2;
      if (document.queryCommandState(name)) f |= 4;
    } catch (e) {}
    return String(f);
  };
  m.exec = function (name, value) {
    m.sel();
    document.execCommand('styleWithCSS', false, false);
    return document.execCommand(name, false, value) ? '1' : '0';
  };
  m.value = function (name) { m.sel(); return String(document.queryCommandValue(name)); };
  // Markup parsed as the page's own HTML parser does; scripts made so never run.
  m.fragment = function (html) {
    var holder = document.createElement('div');
    holder.innerHTML = html;
    var f = document.createDocumentFragment();
    while (holder.firstChild) f.appendChild(holder.firstChild);
    return f;
  };
  m.paste = function (html) {
    var s = m.sel();
    if (!s) return '0';
    var r = s.getRangeAt(0);
    var c = m.control(r);
    if (c) {
      r = document.createRange();
      r.setStartBefore(c);
      r.collapse(true);
      c.parentNode.removeChild(c);
    }
    r.deleteContents();
    var f = m.fragment(html);
    var last = f.lastChild;
    r.insertNode(f);
    if (last) {
      r = document.createRange();
      r.setStartAfter(last);
      r.collapse(true);
      s.removeAllRanges();
      s.addRange(r);
    }
    return '1';
  };
  m.element = function (reject) {
    var s = document.getSelection();
    if (!s || s.rangeCount === 0) return '';
    var r = s.getRangeAt(0);
    var c = m.control(r);
    if (c) return c.tagName;
    if (reject && r.toString() === '') return '';
    var n = r.commonAncestorContainer;
    if (n.nodeType !== 1) n = n.parentNode;
    return n ? n.tagName : '';
  };
  m.wrap = function (prefix, suffix) {
    var s = document.getSelection();
    if (!s || s.rangeCount === 0) return '0';
    var r = s.getRangeAt(0);
    var holder = document.createElement('div');
    holder.appendChild(r.cloneContents());
    r.deleteContents();
    r.insertNode(m.fragment(prefix + holder.innerHTML + suffix));
    return '1';
  };
  m.body = function () { return document.body ? '1' + document.body.innerHTML : '0'; };
  m.findText = function (text) {
    var w = document.createTreeWalker(document.body || document.documentElement, NodeFilter.SHOW_TEXT);
    for (var n = w.nextNode(); n; n = w.nextNode()) {
      var at = n.data.indexOf(text);
      if (at >= 0) return { node: n, at: at };
    }
    return null;
  };
  m.select = function (key) {
    var s = m.sel();
    var r = document.createRange();
    var e = document.getElementById(key);
    if (e) {
      if (controls.test(e.tagName)) r.selectNode(e); else r.selectNodeContents(e);
    } else {
      var t = m.findText(key);
      if (!t) return '0';
      r.setStart(t.node, t.at);
      r.setEnd(t.node, t.at + key.length);
    }
    s.removeAllRanges();
    s.addRange(r);
    return '1';
  };
  m.click = function (id) {
    var e = document.getElementById(id);
    if (!e) return '0';
    e.click();
    return '1';
  };
  m.style = function (text, property) {
    var t = m.findText(text);
    if (!t) return '';
    return getComputedStyle(t.node.parentNode).getPropertyValue(property);
  };
  m.image = function (src, alt) {
    if (m.exec('insertImage', src) !== '1') return '0';
    var images = document.images;
    for (var i = images.length - 1; i >= 0; --i) {
      if (images[i].getAttribute('src') === src && !images[i].hasAttribute('alt')) {
        if (alt) images[i].setAttribute('alt', alt);
        break;
      }
    }
    return '1';
  };
})();
)JS";

// A text as a script's string literal.
std::u16string JsString(const CStringW& text) {
  std::u16string out = u"\"";
  for (int i = 0; i < text.GetLength(); ++i) {
    char16_t c = text.GetString()[i];
    if (c == u'"' || c == u'\\') {
      out += u'\\';
      out += c;
    } else if (c < 0x20 || c == 0x2028 || c == 0x2029) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
      for (const char* p = buffer; *p; ++p) out += static_cast<char16_t>(*p);
    } else {
      out += c;
    }
  }
  return out + u"\"";
}

std::u16string JsString(LPCSTR text) { return JsString(CStringW(CString(text ? text : ""))); }

CStringW Wide(const std::u16string& s) { return CStringW(s.c_str(), static_cast<int>(s.size())); }

// The engine's command of each plain editing command.
struct NamedCommand {
  long id;
  const char* name;
};
const NamedCommand kNamed[] = {
    {IDM_BOLD, "bold"},
    {IDM_ITALIC, "italic"},
    {IDM_UNDERLINE, "underline"},
    {IDM_STRIKETHROUGH, "strikeThrough"},
    {IDM_FORECOLOR, "foreColor"},
    {IDM_BACKCOLOR, "backColor"},
    {IDM_FONTNAME, "fontName"},
    {IDM_FONTSIZE, "fontSize"},
    {IDM_JUSTIFYLEFT, "justifyLeft"},
    {IDM_JUSTIFYCENTER, "justifyCenter"},
    {IDM_JUSTIFYRIGHT, "justifyRight"},
    {IDM_ORDERLIST, "insertOrderedList"},
    {IDM_UNORDERLIST, "insertUnorderedList"},
    {IDM_INDENT, "indent"},
    {IDM_OUTDENT, "outdent"},
    {IDM_UNDO, "undo"},
    {IDM_REDO, "redo"},
    {IDM_DELETE, "delete"},
    {IDM_REMOVEFORMAT, "removeFormat"},
    {IDM_UNLINK, "unlink"},
    {IDM_HORIZONTALLINE, "insertHorizontalRule"},
    {IDM_SELECTALL, "selectAll"},
    {IDM_COPY, "copy"},
    {IDM_CUT, "cut"},
    {IDM_PASTE, "paste"},
    {IDM_HYPERLINK, "createLink"},
    {IDM_IMAGE, "insertImage"},
};

const char* CommandName(long id) {
  for (const NamedCommand& c : kNamed) {
    if (c.id == id) return c.name;
  }
  return nullptr;
}

// A colour given as "RRGGBB" (the editor's toolbar form) as the engine takes it.
CStringW ColorValue(const CString& text) {
  bool hex = text.GetLength() == 6;
  for (int i = 0; hex && i < 6; ++i) hex = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
  return CStringW(CString(hex ? "#" + text : text));
}

// Font sizes 1 to 7 of HTML for a size in points.
int HtmlFontSize(int points) {
  const int limits[] = {8, 10, 12, 14, 18, 24};
  for (int i = 0; i < 6; ++i) {
    if (points <= limits[i]) return i + 1;
  }
  return 7;
}

}  // namespace

CString UiGbkWithCharacterReferences(const CStringW& text) {
  CString plain(text);
  // Most texts convert whole: a '?' that was not in the text tells of a character GBK lacks.
  int asked = 0, got = 0;
  for (int i = 0; i < text.GetLength(); ++i) asked += text.GetString()[i] == u'?';
  for (int i = 0; i < plain.GetLength(); ++i) got += plain[i] == '?';
  if (asked == got) return plain;
  CString out;
  const char16_t* s = text.GetString();
  for (int i = 0; i < text.GetLength();) {
    int n = (s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < text.GetLength()) ? 2 : 1;
    CString one(CStringW(s + i, n));
    if (one.SpanIncluding("?") == one && s[i] != u'?') {
      unsigned code = n == 2 ? 0x10000u + ((s[i] - 0xD800u) << 10) + (s[i + 1] - 0xDC00u) : s[i];
      out.AppendFormat("&#%u;", code);
    } else {
      out += one;
    }
    i += n;
  }
  return out;
}

CHtmlEditView::CHtmlEditView() = default;

BOOL CHtmlEditView::Create(LPCSTR cls, LPCSTR name, DWORD style, const RECT& rect, CWnd* parent, UINT id, void* ctx) {
  if (!CHtmlView::Create(cls, name, style, rect, parent, id, ctx)) return FALSE;
  Navigate2("about:blank");  // the editor has a document from the start
  return TRUE;
}

// Switching on takes effect with the next call (each makes its document editable first).
void CHtmlEditView::SetDesignMode(BOOL bDesignMode) {
  BOOL was = m_bDesignMode;
  m_bDesignMode = bDesignMode;
  if (was && !bDesignMode) Call(u"(document.designMode = 'off', '1')");
}

BOOL CHtmlEditView::SetDocumentHTML(LPCSTR html) { return LoadDocumentText(html ? html : ""); }

CStringW CHtmlEditView::Call(const CStringW& expression, BOOL* ok) const {
  std::u16string script = kLibrary;
  // Design mode is the document's: every new document is made editable before it is used.
  if (m_bDesignMode) script += u"if (document.designMode !== 'on') document.designMode = 'on';\n";
  script += std::u16string(expression.GetString(), expression.GetLength());
  return RunIsolatedScript(Wide(script), ok);
}

BOOL CHtmlEditView::GetBodyInnerHTML(CString& html) const {
  BOOL ok = FALSE;
  CStringW answer = Call(u"window.__mer.body()", &ok);
  if (!ok || answer.GetLength() == 0 || answer.GetString()[0] != u'1') return FALSE;
  html = WrittenHtml(UiGbkWithCharacterReferences(answer.Mid(1)));
  return TRUE;
}

long CHtmlEditView::QueryStatus(long cmdID) const {
  switch (cmdID) {
    case IDM_FONT:
    case IDM_MARQUEE: return OLECMDF_SUPPORTED | OLECMDF_ENABLED;
    case IDM_PASTE: return OLECMDF_SUPPORTED | OLECMDF_ENABLED;  // the page may not read the clipboard
    default: break;
  }
  const char* name = CommandName(cmdID);
  if (!name) return 0;
  BOOL ok = FALSE;
  CStringW answer = Call(Wide(u"window.__mer.status(" + JsString(name) + u")"), &ok);
  if (!ok) return 0;
  long flags = std::atol(CString(answer));
  // The engine asks the page's permission for the clipboard; the browser's own actions do not.
  if (cmdID == IDM_COPY || cmdID == IDM_CUT) flags |= OLECMDF_SUPPORTED;
  return flags;
}

HRESULT CHtmlEditView::ExecNamed(LPCSTR name, const CStringW& value) {
  BOOL ok = FALSE;
  CStringW answer = Call(Wide(u"window.__mer.exec(" + JsString(name) + u", " + JsString(value) + u")"), &ok);
  return ok && answer == CStringW(u"1") ? S_OK : E_FAIL;
}

HRESULT CHtmlEditView::ExecCommand(long cmdID, long opt, const HtmlCommandArg& arg) {
  switch (cmdID) {
    // The clipboard goes through the browser's own actions.
    case IDM_COPY: return ExecWB(OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT) ? S_OK : E_FAIL;
    case IDM_CUT: return ExecWB(OLECMDID_CUT, OLECMDEXECOPT_DODEFAULT) ? S_OK : E_FAIL;
    case IDM_PASTE: return ExecWB(OLECMDID_PASTE, OLECMDEXECOPT_DODEFAULT) ? S_OK : E_FAIL;
    case IDM_FONT: return ExecFont();
    case IDM_IMAGE: return ExecImage(opt, arg);
    case IDM_HYPERLINK: return ExecHyperlink(opt, arg);
    case IDM_MARQUEE: return WrapSelection("<marquee>", "</marquee>") ? S_OK : E_FAIL;
    case IDM_FORECOLOR:
    case IDM_BACKCOLOR: return ExecNamed(CommandName(cmdID), ColorValue(arg.text));
    case IDM_FONTSIZE: {
      CString size;
      size.Format("%d", arg.kind == HtmlCommandArg::kInt ? arg.value : std::atoi(arg.text));
      return ExecNamed("fontSize", CStringW(size));
    }
    default: break;
  }
  const char* name = CommandName(cmdID);
  if (!name) return E_FAIL;
  return ExecNamed(name, CStringW(arg.kind == HtmlCommandArg::kText ? arg.text : CString()));
}

HRESULT CHtmlEditView::ExecHyperlink(long opt, const HtmlCommandArg& arg) {
  CString address = arg.kind == HtmlCommandArg::kText ? arg.text : CString();
  if (opt != OLECMDEXECOPT_DONTPROMPTUSER || address.IsEmpty()) {
    CHtmlLinkDlg dialog(address, this);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    address = dialog.m_strAddress;
  }
  if (address.IsEmpty()) return E_FAIL;
  return ExecNamed("createLink", CStringW(address));
}

HRESULT CHtmlEditView::ExecImage(long opt, const HtmlCommandArg& arg) {
  CString source = arg.kind == HtmlCommandArg::kText ? arg.text : CString(), alt;
  if (opt != OLECMDEXECOPT_DONTPROMPTUSER || source.IsEmpty()) {
    CHtmlImageDlg dialog(this);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    source = dialog.m_strSource;
    alt = dialog.m_strAltText;
  }
  if (source.IsEmpty()) return E_FAIL;
  // A local file (by the rule every reader of picture addresses follows) is shown through the
  // address the view serves this one file at, as the page may load no file address; an
  // absolute path is written as its file address.
  CString file, shown = source;
  if (IsLocalFileAddress(source, &file) && !file.IsEmpty()) {
    if (source[0] == '/') source = "file://" + source;
    file = PictureToInsert(file);
    if (file.IsEmpty()) return E_FAIL;
    shown = ServeLocalPicture(file);
  }
  BOOL ok = FALSE;
  CStringW answer = Call(Wide(u"window.__mer.image(" + JsString(shown) + u", " + JsString(alt) + u")"), &ok);
  return ok && answer == CStringW(u"1") ? S_OK : E_FAIL;
}

HRESULT CHtmlEditView::ExecFont() {
  LOGFONT lf{};
  lf.lfHeight = -16;
  lf.lfWeight = (QueryStatus(IDM_BOLD) & OLECMDF_LATCHED) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (QueryStatus(IDM_ITALIC) & OLECMDF_LATCHED) ? 1 : 0;
  lf.lfUnderline = (QueryStatus(IDM_UNDERLINE) & OLECMDF_LATCHED) ? 1 : 0;
  lf.lfStrikeOut = (QueryStatus(IDM_STRIKETHROUGH) & OLECMDF_LATCHED) ? 1 : 0;
  CString face(Call(u"window.__mer.value('fontName')"));
  face.Remove('"');
  std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face.GetString());
  CFontDialog dialog(&lf, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
  if (dialog.DoModal() != IDOK) return E_FAIL;
  LOGFONT chosen;
  dialog.GetCurrentFont(&chosen);
  ExecNamed("fontName", CStringW(CString(chosen.lfFaceName)));
  CString size;
  size.Format("%d", HtmlFontSize(dialog.GetSize() / 10));
  ExecNamed("fontSize", CStringW(size));
  // The styles are toggles: each runs when the chosen state differs from the selection's.
  struct Toggle {
    long id;
    bool on;
  } toggles[] = {{IDM_BOLD, chosen.lfWeight >= FW_BOLD}, {IDM_ITALIC, chosen.lfItalic != 0},
                 {IDM_UNDERLINE, chosen.lfUnderline != 0}, {IDM_STRIKETHROUGH, chosen.lfStrikeOut != 0}};
  for (const Toggle& t : toggles) {
    if (((QueryStatus(t.id) & OLECMDF_LATCHED) != 0) != t.on) ExecNamed(CommandName(t.id), CStringW());
  }
  COLORREF c = dialog.GetColor();
  CString color;
  color.Format("#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  ExecNamed("foreColor", CStringW(color));
  return S_OK;
}

BOOL CHtmlEditView::PasteHTML(LPCSTR html) {
  BOOL ok = FALSE;
  CStringW answer = Call(Wide(u"window.__mer.paste(" + JsString(html) + u")"), &ok);
  return ok && answer == CStringW(u"1");
}

CString CHtmlEditView::GetSelectionElementTag(BOOL bRejectEmpty) const {
  return CString(Call(bRejectEmpty ? u"window.__mer.element(true)" : u"window.__mer.element(false)"));
}

BOOL CHtmlEditView::WrapSelection(LPCSTR prefix, LPCSTR suffix) {
  BOOL ok = FALSE;
  CStringW answer = Call(Wide(u"window.__mer.wrap(" + JsString(prefix) + u", " + JsString(suffix) + u")"), &ok);
  return ok && answer == CStringW(u"1");
}

BOOL CHtmlEditView::SelectForTest(LPCSTR idOrText) {
  return Call(Wide(u"window.__mer.select(" + JsString(idOrText) + u")")) == CStringW(u"1");
}

BOOL CHtmlEditView::InsertTextForTest(LPCSTR text) { return ExecNamed("insertText", CStringW(CString(text))) == S_OK; }

CString CHtmlEditView::ComputedStyleForTest(LPCSTR text, LPCSTR property) const {
  return CString(Call(Wide(u"window.__mer.style(" + JsString(text) + u", " + JsString(property) + u")")));
}

BOOL CHtmlEditView::ClickForTest(LPCSTR id) {
  return Call(Wide(u"window.__mer.click(" + JsString(id) + u")")) == CStringW(u"1");
}

// The item editor's browser engine beside the scrub's reading of descriptions: the editor view
// a description opens in as the item editor opens it, and the img sources and background
// values each side reads. The table's cases load a document each, so the two differentials
// over it are two test programs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/HtmlPictureAttributes.h"
#include "foundation/LocalDescPictures.h"
#include "foundation/tests/BrowserHtmlCases.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlEditView.h"
#include "platform/ui/web/tests/EditorWindowFixture.h"
#include "tests/support/TestWaits.h"

namespace browser_pictures {

// The editor with its script call open to the test.
class ProbedEditView : public CHtmlEditView {
 public:
  using CHtmlEditView::Call;
};

// The document's img sources and background values (template contents included), each as
// its kind, its length in UTF-16 units, ':' and the value.
inline const char16_t kPictures[] =
    u"(function () { var out = '';"
    u"  function add(kind, v) { out += kind + v.length + ':' + v; }"
    u"  function walk(root) {"
    u"    var all = root.querySelectorAll('*');"
    u"    for (var i = 0; i < all.length; ++i) {"
    u"      var e = all[i];"
    u"      if (e.namespaceURI === 'http://www.w3.org/1999/xhtml' && e.localName === 'img' && e.hasAttribute('src'))"
    u"        add('i', e.getAttribute('src'));"
    u"      if (e.hasAttribute('background')) add('b', e.getAttribute('background'));"
    u"      if (e.localName === 'template' && e.content) walk(e.content);"
    u"    }"
    u"  }"
    u"  walk(document); return out; })()";

// Sorted "img:value" and "bg:value", values in the program's code page (what it lacks as '?').
inline std::vector<std::string> EnginePictures(const CStringW& answer) {
  std::vector<std::string> out;
  std::u16string text(answer.GetString(), size_t(answer.GetLength()));
  for (size_t i = 0; i < text.size();) {
    const char kind = char(text[i++]);
    size_t length = 0;
    while (i < text.size() && text[i] != u':') length = length * 10 + size_t(text[i++] - u'0');
    CString value = FromWideString(CStringW(text.substr(i + 1, length).c_str()));
    i += 1 + length;
    if (!value.IsEmpty()) out.push_back((kind == 'i' ? "img:" : "bg:") + std::string(value.GetString()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline std::vector<std::string> ScrubPictures(const CString& html) {
  std::vector<std::string> out;
  for (const HtmlPictureAttribute& picture : ReadHtmlPictureAttributes(html.GetString()))
    if (!picture.value.empty()) out.push_back((picture.image ? "img:" : "bg:") + picture.value);
  std::sort(out.begin(), out.end());
  return out;
}

class BrowserPicturesFixture : public EditorWindowTest<ProbedEditView> {
 protected:
  // Opens the description as the item editor does; what a save reads back.
  CString Open(const CString& desc) {
    EXPECT_TRUE(view.SetDocumentHTML(CString("<html><head></head><body>") + desc));
    CString html;
    EXPECT_TRUE(UiPumpUntil([&] { return view.GetBodyInnerHTML(html) && html.Find("<p>d</p>") >= 0; }, kEventWaitMs));
    return html;
  }
};

}  // namespace browser_pictures

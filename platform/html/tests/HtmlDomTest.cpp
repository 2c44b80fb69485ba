#include <gtest/gtest.h>

#include "platform/html/Html.h"

namespace {

std::shared_ptr<IHTMLElement> ParseBody(const char16_t* html) {
  std::shared_ptr<IHTMLDocument2> doc;
  EXPECT_EQ(S_OK, IHTMLDocument2::ParseString(html, &doc));
  std::shared_ptr<IHTMLElement> body;
  doc->get_body(&body);
  return body;
}

CString Inner(const std::shared_ptr<IHTMLElement>& e) {
  CString html;
  e->get_innerHTML(&html);
  return html;
}

// Nodes held by a caller stay valid through every edit: libxml2 frees a text node that it
// merges into a neighbour, and replacing or removing children would free them too.
TEST(HtmlDom, HeldNodesSurviveEditsAroundThem) {
  auto body = ParseBody(u"a<span>b</span>c");
  std::shared_ptr<IHTMLDOMNode> first, span, last;
  body->get_firstChild(&first);
  first->get_nextSibling(&span);
  span->get_nextSibling(&last);

  std::shared_ptr<IHTMLDOMNode> removed;
  ASSERT_EQ(S_OK, span->removeNode(VARIANT_FALSE, &removed));  // "a", "b", "c" now side by side
  EXPECT_STREQ("abc", Inner(body));
  std::shared_ptr<IHTMLDOMNode> next;
  first->get_nextSibling(&next);
  ASSERT_TRUE(next);
  LONG type = 0;
  next->get_nodeType(&type);
  EXPECT_EQ(HTML_NODE_TEXT, type);

  body->put_innerHTML("<p>new</p>");
  EXPECT_STREQ("<p>new</p>", Inner(body));
  // The old children are out of the document but still readable.
  last->get_nodeType(&type);
  EXPECT_EQ(HTML_NODE_TEXT, type);
  EXPECT_EQ(E_FAIL, span->removeNode(VARIANT_TRUE, nullptr));
}

TEST(HtmlDom, DocumentTextIsNeverReDecodedByAMetaCharset) {
  auto body = ParseBody(u"<html><head><meta charset=\"big5\"></head><body>\u4e2d\u6587</body></html>");
  CString text;
  body->get_innerText(&text);
  EXPECT_STREQ("中文", text);
}

TEST(HtmlDom, ElementsAndTagsAsTheEngineReportsThem) {
  auto body = ParseBody(u"<DIV Title=\"T\">x<br>y<script>var s=1;</script></DIV>");
  std::shared_ptr<IHTMLElementCollection> all;
  body->get_all(&all);
  std::shared_ptr<IHTMLElement> div;
  all->item(0, &div);
  ASSERT_TRUE(div);
  CString name, title, text;
  div->get_tagName(&name);
  EXPECT_STREQ("DIV", name);
  EXPECT_EQ(S_OK, div->getAttribute("title", 0, &title));
  EXPECT_STREQ("T", title);
  EXPECT_EQ(S_FALSE, div->getAttribute("lang", 0, &title));
  div->get_innerText(&text);
  EXPECT_STREQ("x\r\ny", text);
  div->put_innerText("a<b>&c");
  EXPECT_STREQ("a&lt;b&gt;&amp;c", Inner(div));
  std::shared_ptr<IHTMLElement> none;
  EXPECT_EQ(S_OK, all->item(99, &none));
  EXPECT_FALSE(none);
}

// Descriptions are full of &nbsp; and the odd character GBK lacks; an edit must not turn
// them into '?'.
TEST(HtmlDom, CharactersOutsideGbkSurviveAsReferences) {
  auto body = ParseBody(u"<p title=\"a&nbsp;b\">x&nbsp;y &#x1F600; \u0e01 \u4e2d</p>");
  CString html, text;
  body->get_innerHTML(&html);
  EXPECT_STREQ("<p title=\"a&nbsp;b\">x&nbsp;y &#128512; &#3585; 中</p>", html);
  body->get_innerText(&text);
  EXPECT_STREQ("x y ?? ? 中", text);
  // And back in: the references parse to the same characters.
  body->put_innerHTML(html);
  CString again;
  body->get_innerHTML(&again);
  EXPECT_STREQ(html, again);
}

}  // namespace

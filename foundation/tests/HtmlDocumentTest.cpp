#include <gtest/gtest.h>

#include "foundation/HtmlDocument.h"

namespace html_document_test {

namespace {

CHtmlElement BodyOf(CHtmlDocument& doc, const char* html) {
  EXPECT_TRUE(doc.LoadHtmlText(html));
  return doc.GetBody();
}

TEST(HtmlDocument, FindElementByAttributeIsCaseSensitive) {
  CHtmlDocument doc;
  CHtmlElement body = BodyOf(doc, "<div title=\"x\">a</div>");
  ASSERT_TRUE(body.IsValid());
  CHtmlElement found = body.FindElement("div", "title", "x");
  ASSERT_TRUE(found.IsValid());
  EXPECT_STREQ("a", found.GetInnerText());
  EXPECT_FALSE(body.FindElement("div", "title", "X").IsValid());
}

TEST(HtmlDocument, FindElementCases) {
  CHtmlDocument doc;
  CHtmlElement body = BodyOf(doc,
      "<p>intro</p><DIV class=\"a b\" id=\"one\">1</DIV><div class=\"tpl\" title=\"\">2</div>"
      "<div title=\"mark\">3</div>");
  struct Case {
    const char* attribute;
    const char* value;
    const char* text;  // nullptr: nothing found
  } cases[] = {
      {nullptr, nullptr, "1"},   // no attribute: the first <div>, tag in any case
      {"title", nullptr, "1"},   // a name without a value is no condition either
      {"class", "tpl", "2"},     // "class" reads the class name, compared whole
      {"class", "a", nullptr},
      {"id", "one", "1"},
      {"title", "mark", "3"},
      {"title", "", "2"},        // an empty attribute matches an empty value...
      {"lang", "", nullptr},     // ...a missing one does not
  };
  for (const Case& c : cases) {
    CHtmlElement found = body.FindElement("div", c.attribute, c.value);
    SCOPED_TRACE(std::string(c.attribute ? c.attribute : "(null)") + "=" + (c.value ? c.value : "(null)"));
    if (!c.text) {
      EXPECT_FALSE(found.IsValid());
    } else {
      ASSERT_TRUE(found.IsValid());
      EXPECT_STREQ(c.text, found.GetInnerText());
    }
  }
  CHtmlDocument none;
  EXPECT_FALSE(BodyOf(none, "<p>no divs</p>").FindElement("div").IsValid());
}

TEST(HtmlDocument, HasTextChild) {
  CHtmlDocument doc;
  CHtmlElement body = BodyOf(doc,
      "<p id=\"t\">text</p><p id=\"i\"><img src=\"a.jpg\"></p><p id=\"m\"><img src=\"b.jpg\">tail</p>"
      "<p id=\"c\"><!-- note --></p>");
  EXPECT_TRUE(body.FindElement("p", "id", "t").HasTextChild());
  EXPECT_FALSE(body.FindElement("p", "id", "i").HasTextChild());
  EXPECT_TRUE(body.FindElement("p", "id", "m").HasTextChild());  // text after an element
  EXPECT_FALSE(body.FindElement("p", "id", "c").HasTextChild());  // a comment is no text
  EXPECT_FALSE(CHtmlElement().HasTextChild());
}

TEST(HtmlDocument, GbkTextThroughInnerHtmlReadsBackIdentical) {
  CHtmlDocument doc;
  CHtmlElement body = BodyOf(doc, "");
  ASSERT_TRUE(body.IsValid());
  const char* html = "<p>宝贝描述：纯棉 T 恤，尺码齐全</p><p>a &amp; b</p>";
  body.SetInnerHTML(html);
  EXPECT_STREQ(html, body.GetInnerHTML());
  EXPECT_STREQ("宝贝描述：纯棉 T 恤，尺码齐全a & b", body.GetInnerText());

  // The same through a whole document loaded from GBK text.
  CHtmlDocument page;
  CHtmlElement pageBody = BodyOf(page, "<html><head><title>标题</title></head><body>正文<b>加粗</b></body></html>");
  EXPECT_STREQ("正文<b>加粗</b>", pageBody.GetInnerHTML());
}

TEST(HtmlDocument, InsertAdjacentHtmlAtAllFourPositions) {
  CHtmlDocument doc;
  CHtmlElement body = BodyOf(doc, "<div id=\"t\"><span>in</span></div>");
  CHtmlElement target = body.FindElement("div", "id", "t");
  ASSERT_TRUE(target.IsValid());
  EXPECT_TRUE(target.InsertAdjacentHTML("beforeBegin", "<i>1</i>前"));
  EXPECT_TRUE(target.InsertAdjacentHTML("afterBegin", "<b>2</b>"));
  EXPECT_TRUE(target.InsertAdjacentHTML("beforeEnd", "<u>3</u>"));
  EXPECT_TRUE(target.InsertAdjacentHTML("afterEnd", "后<em>4</em>"));
  EXPECT_STREQ("<i>1</i>前<div id=\"t\"><b>2</b><span>in</span><u>3</u></div>后<em>4</em>",
               body.GetInnerHTML());
  // The element stays the same element after the insertions around it.
  EXPECT_STREQ("2in3", target.GetInnerText());

  EXPECT_FALSE(target.InsertAdjacentHTML("middle", "<b>x</b>"));
  EXPECT_FALSE(CHtmlElement().InsertAdjacentHTML("afterBegin", "<b>x</b>"));
  // Template insertion as the description tools do it: at the start of the body.
  EXPECT_TRUE(body.InsertAdjacentHTML("afterBegin", "<div title=\"tpl\">模板</div>"));
  EXPECT_TRUE(body.FindElement("div", "title", "tpl").IsValid());
  EXPECT_EQ(0, body.GetInnerHTML().Find("<div title=\"tpl\">模板</div>"));
}

TEST(HtmlDocument, RemoveNodeDeepAndShallow) {
  CHtmlDocument doc;
  CHtmlElement body = BodyOf(doc, "<div title=\"a\"><p>keep</p></div><div title=\"b\"><p>gone</p></div>x");
  CHtmlElement a = body.FindElement("div", "title", "a");
  CHtmlElement b = body.FindElement("div", "title", "b");
  a.RemoveNode(FALSE);
  b.RemoveNode(TRUE);
  EXPECT_STREQ("<p>keep</p>x", body.GetInnerHTML());
  // A removed element is still a usable value; it just is no longer in the document.
  EXPECT_STREQ("<p>gone</p>", b.GetInnerHTML());
  b.RemoveNode(TRUE);  // twice: nothing happens
  EXPECT_STREQ("<p>keep</p>x", body.GetInnerHTML());
}

TEST(HtmlDocument, AttributesAndCollections) {
  CHtmlDocument doc;
  CHtmlElement body = BodyOf(doc,
      "<img src=\"http://img.example/1.jpg\"><table background=\"bg.png\"><tr><td><IMG SRC=\"2.jpg\"></td></tr></table><img alt=\"none\">");
  CHtmlElementCollection images = doc.GetImages();
  ASSERT_EQ(3, images.GetLength());
  EXPECT_STREQ("http://img.example/1.jpg", images.Item(0).GetAttribute("src"));
  EXPECT_STREQ("2.jpg", images.Item(1).GetAttribute("SRC"));
  EXPECT_STREQ("", images.Item(2).GetAttribute("src"));
  EXPECT_FALSE(images.Item(3).IsValid());
  EXPECT_FALSE(images.Item(-1).IsValid());
  EXPECT_STREQ("bg.png", body.FindElement("table").GetAttribute("background"));

  images.Item(2).SetAttribute("src", "a\"b&c.jpg");
  EXPECT_STREQ("a\"b&c.jpg", images.Item(2).GetAttribute("src"));
  EXPECT_EQ(1, body.GetElementsByTagName("TD").GetLength());
  EXPECT_EQ(3, body.GetElementsByTagName("img").GetLength());
  // The document's collection starts at <html>, which holds the body.
  EXPECT_TRUE(doc.GetAll().Item(0).FindElement("body").IsValid());
}

TEST(HtmlDocument, EmptyWrappersGiveEmptyResults) {
  CHtmlDocument doc;
  EXPECT_FALSE(doc.GetBody().IsValid());
  EXPECT_EQ(0, doc.GetAll().GetLength());
  EXPECT_FALSE(doc.GetImages().IsValid());
  CHtmlElement none;
  EXPECT_STREQ("", none.GetAttribute("src"));
  EXPECT_STREQ("", none.GetInnerHTML());
  EXPECT_STREQ("", none.GetInnerText());
  EXPECT_FALSE(none.FindElement("div").IsValid());
  EXPECT_EQ(0, none.GetElementsByTagName("div").GetLength());
  none.SetInnerHTML("<b>x</b>");
  none.RemoveNode(TRUE);
  EXPECT_FALSE(doc.LoadHtmlText(nullptr));
  // A length shorter than the text is refused rather than parsed from half a buffer.
  EXPECT_FALSE(doc.LoadHtmlText("<p>abcdef</p>", 4));
}

TEST(HtmlDocument, ElementsOutliveTheirDocumentObject) {
  CHtmlElement body;
  {
    CHtmlDocument doc;
    body = BodyOf(doc, "<p>still here</p>");
  }
  EXPECT_STREQ("<p>still here</p>", body.GetInnerHTML());
  body.SetInnerHTML("<b>changed</b>");
  EXPECT_STREQ("changed", body.GetInnerText());
}

}  // namespace

}  // namespace html_document_test

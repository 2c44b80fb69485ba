// The scrub of local pictures read as the editor's browser engine reads a description: the
// constructs of HTML5 that the program's own reader does not know, through the reading and
// through the scrub, and the text around what goes kept as it was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/HtmlDocument.h"
#include "foundation/HtmlPictureAttributes.h"
#include "foundation/LocalDescPictures.h"
#include "foundation/tests/BrowserHtmlCases.h"

namespace {

// The local pictures of the browser's reading, '|' between them.
std::string LocalAsBrowserReads(const char* html) {
  std::string local;
  for (const HtmlPictureAttribute& picture : ReadHtmlPictureAttributes(html))
    if (IsLocalPictureAddress(picture.value.c_str())) local += (local.empty() ? "" : "|") + picture.value;
  return local;
}

// Whether the program's own reader (the mover's) finds a local picture.
bool LocalAsProgramReads(const CString& html) {
  CHtmlDocument doc;
  if (!doc.LoadHtmlText(html)) return false;
  CHtmlElementCollection images = doc.GetImages();
  for (LONG i = 0; i < images.GetLength(); ++i)
    if (IsLocalPictureAddress(images.Item(i).GetAttribute("src"))) return true;
  CHtmlElementCollection all = doc.GetAll();
  for (LONG i = 0; i < all.GetLength(); ++i)
    if (IsLocalPictureAddress(all.Item(i).GetAttribute("background"))) return true;
  return false;
}

TEST(BrowserHtmlScrubTest, EachConstructIsReadAsTheBrowserReadsItAndScrubbed) {
  for (const BrowserHtmlCase& c : kBrowserHtmlCases) {
    EXPECT_EQ(c.local, LocalAsBrowserReads(c.html)) << c.html;
    CString html = c.html;
    int count = DropLocalDescPictures(html, nullptr);
    if (*c.local) EXPECT_LT(0, count) << c.html;
    EXPECT_EQ("", LocalAsBrowserReads(html)) << c.html << "\n  kept: " << html.GetString();
    EXPECT_FALSE(LocalAsProgramReads(html)) << c.html << "\n  kept: " << html.GetString();
  }
}

TEST(BrowserHtmlScrubTest, KeepsTheRestAsWritten) {
  const struct {
    const char* html;
    const char* kept;
  } cases[] = {
      {"<p>a</p><img/src=\"&sol;x.jpg\" alt=1><p>b</p>", "<p>a</p><p>b</p>"},
      {"<table\fbackground\f=\f&sol;home/a.jpg\fclass=t><tr><td>t</td></tr></table>",
       "<table\f\fclass=t><tr><td>t</td></tr></table>"},
      {"<table background=\"/x.jpg\"background=\"/y.jpg\"><tr><td>t</td></tr></table>",
       "<table ><tr><td>t</td></tr></table>"},
      {"<!--><image src=/a.jpg>x<!--->", "<!-->x<!--->"},
      {"x<img src=\"&NewLine;/a.jpg\"", "x"},
      {"<IMG SRC=\"&sol;&sol;cdn.example/a.jpg\">", "<IMG SRC=\"&sol;&sol;cdn.example/a.jpg\">"},
  };
  for (const auto& c : cases) {
    CString html = c.html;
    DropLocalDescPictures(html, nullptr);
    EXPECT_STREQ(c.kept, html) << c.html;
  }
}

// The text of xmp, iframe, noembed, noframes and plaintext is text to the engine, but it writes
// it back as it was, where a reader that takes the element for markup finds its pictures (the
// program's own reader, once "<!-->" before it comes back as a whole comment): read as markup,
// its local pictures go, whatever tag holds them; what is a comment there stays.
TEST(BrowserHtmlScrubTest, DropsPicturesOfTextWrittenBackAsItWas) {
  const struct {
    const char* html;
    const char* kept;
  } cases[] = {
      {"<!--><xmp><img src=\"/a.jpg\"></xmp><p>x</p>", "<!--><xmp></xmp><p>x</p>"},
      {"<!---><noembed>x<IMAGE SRC=/a.jpg>y</noembed>", "<!---><noembed>xy</noembed>"},
      {"<!--><noframes><img src=\"/a.jpg\"></noframes>", "<!--><noframes></noframes>"},
      {"<!--><iframe><table background=/b.jpg></iframe>", "<!--><iframe><table ></iframe>"},
      {"<!--><plaintext><img src=/a.jpg><img src=http://img.example/b.jpg>",
       "<!--><plaintext><img src=http://img.example/b.jpg>"},
      {"<!--><xmp><textarea><img src=/a.jpg></textarea><select><img src=/c.jpg></xmp>",
       "<!--><xmp><textarea></textarea><select></xmp>"},
      {"<!--><xmp><!-- <img src=/a.jpg> --></xmp>", "<!--><xmp><!-- <img src=/a.jpg> --></xmp>"},
      {"<!--><title><img src=/a.jpg></title>", "<!--><title><img src=/a.jpg></title>"},  // written escaped
  };
  for (const auto& c : cases) {
    CString html = c.html;
    DropLocalDescPictures(html, nullptr);
    EXPECT_STREQ(c.kept, html) << c.html;
    EXPECT_TRUE(ReadHtmlPictureAttributes(c.html).empty()) << c.html;  // the engine shows none of them
  }
}

}  // namespace

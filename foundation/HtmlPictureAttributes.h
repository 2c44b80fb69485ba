// Where a browser reads pictures in an HTML text: every img's source and every background
// attribute, found as the editor's browser engine finds them. Its HTML5 tokenizer reads more
// than the HTML 4 reader of the program's own documents (the named references of HTML5,
// "<!-->" ending a comment, "<image>" for "<img>", '/' and form feed between attributes), and
// the editor writes back what it read: whatever an outside description means to the browser
// is what the description means once the seller has opened it.
//
// The text is read in the program's code page (GBK) as the editor hands it to the engine.
// The tokenizer is followed whole; of the tree builder, what decides how the text after a tag
// is tokenized and which tags make elements: raw-text elements (title, textarea, style,
// script, ...; noscript is markup, as the editor runs no scripts), foreign content (svg, math)
// with its integration points and the tags that leave it, select (where most tags are
// dropped), template, and the formatting elements that misnested tags close and reopen. The
// repairs of misnested formatting elements are followed as far as they open and close
// elements, not in the copies they make; a table part inside a template reads as in a body
// (the engine may drop more there). The description is the whole of the editor's document
// after its opening tags, so a tag the text leaves open at its end is no tag (the engine drops
// it), and nothing of the editor's own follows to land inside what the text leaves open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HtmlPictureAttribute {
  bool image = false;   // an img's src; otherwise a background attribute
  size_t begin = 0;     // the bytes that carry the picture: the whole img start tag, or the
  size_t end = 0;       // background attribute from its name to the end of its value
  std::string value;    // as the engine reads it, in the program's code page as the editor
                        // writes it back and the program reads it again (what GBK lacks as '?')
};

// In the order of their tags; for an element, only the attribute the engine keeps (the first
// of a name). cutTagsCount: a tag the end of the text leaves open is read as if it ended
// there, as where more text may follow the description and finish it (a scrub's reading).
std::vector<HtmlPictureAttribute> ReadHtmlPictureAttributes(std::string_view html, bool cutTagsCount = false);

// The pictures of the text that the engine shows as text and writes back as it was: the text
// of xmp, iframe, noembed, noframes and plaintext, which it serialises without escaping. The
// engine finds no picture there, but the text it saves holds the tags as written, and a reader
// that takes those elements for markup reads them as pictures: the program's own reader does,
// once the engine has written a comment before them whole ("<!-->", which that reader takes for
// a comment that runs on, comes back as "<!---->"). Read as markup, every img's src and every
// background attribute of that text, offsets in the whole text.
std::vector<HtmlPictureAttribute> ReadWrittenBackPictureAttributes(std::string_view html);

// Where that text stands: the text of each such element, in order.
struct HtmlTextSpan {
  size_t begin = 0, end = 0;
};
std::vector<HtmlTextSpan> HtmlTextWrittenBack(std::string_view html);

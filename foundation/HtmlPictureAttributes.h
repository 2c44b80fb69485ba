// Where a browser reads pictures in an HTML text: every img's source and every background
// attribute, found as the editor's browser engine finds them. Its HTML5 tokenizer reads more
// than the HTML 4 reader of the program's own documents (the named references of HTML5,
// "<!-->" ending a comment, "<image>" for "<img>", '/' and form feed between attributes), and
// the editor writes back what it read: whatever an outside description means to the browser
// is what the description means once the seller has opened it.
//
// The text is read in the program's code page (GBK) as the editor hands it to the engine.
// The tokenizer is followed whole; of the tree builder, what decides how the text after a tag
// is tokenized: raw-text elements (title, textarea, style, script, ...; noscript is markup, as
// the editor runs no scripts), foreign content (svg, math) with its integration points and
// the tags that leave it, select (where most tags are dropped) and template. End tags close
// what they close in the engine, misnested formatting elements approximately (their repairs
// are not rebuilt).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HtmlPictureAttribute {
  bool image = false;   // an img's src; otherwise a background attribute
  size_t begin = 0;     // the bytes that carry the picture: the whole img start tag, or the
  size_t end = 0;       // background attribute from its name to the end of its value
  std::string value;    // as the engine reads it, in the program's code page as the editor
                        // writes it back (a no-break space as a space, what GBK lacks as '?')
};

// In the order of their tags; for an element, only the attribute the engine keeps (the first
// of a name).
std::vector<HtmlPictureAttribute> ReadHtmlPictureAttributes(std::string_view html);

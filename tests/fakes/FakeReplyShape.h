// The shape the marketplace gives its XML replies, applied to every reply the fake gateway's
// methods write, so that new methods get it without doing anything: the children of an
// item, a SKU, an item or property picture, a category property and a property value in
// alphabetical order, fields without a value left out, list wrappers marked list="true", an
// error carrying the request's arguments before its code, a comment after the root, and on
// request the whole reply indented with tabs and line breaks.
#pragma once

#include <map>
#include <string>

namespace fakes {

struct ReplyShape {
  // The request's form fields: an error reply echoes them as "args" (the signature, the
  // session and other secrets left out).
  const std::map<std::string, std::string>* args = nullptr;
  // Tabs and line breaks between elements, as some of the platform's front ends write.
  bool indent = false;
};

// The reply in the platform's shape; a text that is not the plain XML the fakes write (a
// broken reply on purpose, say) comes back unchanged.
std::string ShapeReply(const std::string& xml, const ReplyShape& shape);

}  // namespace fakes

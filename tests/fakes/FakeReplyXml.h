// Small pieces of reply XML shared by the fakes of the publishing-side methods: a reply of a
// method's own root, one element of text (escaped once) and the text of one read back.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <string>

namespace fakes {

inline std::string ReplyOf(const std::string& method, const std::string& inner) {
  std::string root = FakeGateway::ResponseRoot(method);
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><" + root + ">" + inner + "</" + root + ">";
}

inline std::string TextElement(const std::string& name, const std::string& text) {
  return "<" + name + ">" + FakeGateway::XmlEscape(text) + "</" + name + ">";
}

// The text between the first `open` and the `close` after it (a reply's element read without
// parsing it); empty when either is missing.
inline std::string TextBetween(const std::string& text, const std::string& open, const std::string& close) {
  size_t a = text.find(open);
  if (a == std::string::npos) return std::string();
  a += open.size();
  size_t b = text.find(close, a);
  return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

}  // namespace fakes

// Small pieces of reply XML shared by the fakes of the publishing-side methods: a reply of a
// method's own root and one element of text (escaped once).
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

}  // namespace fakes

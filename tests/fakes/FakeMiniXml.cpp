/*
 * Reads XML text into a tree of nodes in a single forward pass. ParseMiniXml makes a Reader, whose
 * Root skips what precedes the first element and whose Element then calls itself for each child,
 * all advancing one shared position. A null from any level is passed up, so one broken child makes
 * the whole result null.
 */
#include "tests/fakes/FakeMiniXml.h"

#include <cctype>
#include <cstdlib>

namespace fakes {

namespace {

// UTF-8 of a code point.
std::string Utf8Of(unsigned long c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For example 0x65B0 becomes E6 96 B0: the top 4 bits, then two groups of 6.
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// Goes over the text once and never rescans its output, so "&amp;lt;" gives "&lt;" and not "<".
std::string Decode(const std::string& s) {
  static const std::pair<const char*, const char*> kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    size_t semi = s[i] == '&' ? s.find(';', i) : std::string::npos;
    // An ampersand whose semicolon is missing or more than 10 characters away stays literal. The
    // longest code point reference, "&#x10FFFF;", has a distance of 9 and fits.
    if (semi == std::string::npos || semi - i > 10) {
      out += s[i];
      continue;
    }
    std::string name = s.substr(i + 1, semi - i - 1);
    std::string decoded;
    if (!name.empty() && name[0] == '#')
      decoded = Utf8Of(name.size() > 1 && (name[1] == 'x' || name[1] == 'X') ? strtoul(name.c_str() + 2, nullptr, 16)
                                                                             : strtoul(name.c_str() + 1, nullptr, 10));
    for (const auto& [entity, text] : kNamed)
      if (name == entity) decoded = text;
    // An unknown name keeps its ampersand, and the characters after it are copied by the following
    // turns.
    if (decoded.empty()) {
      out += s[i];
      continue;
    }
    out += decoded;
    // Stops on the semicolon; the loop's increment steps past it.
    i = semi;
  }
  return out;
}

class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}
  std::unique_ptr<XmlNode> Root() {
    while (pos_ < s_.size()) {
      size_t lt = s_.find('<', pos_);
      if (lt == std::string::npos) return nullptr;
      pos_ = lt;
      if (s_.compare(pos_, 2, "<?") == 0 || s_.compare(pos_, 2, "<!") == 0) {
        pos_ = s_.find('>', pos_);
        if (pos_ == std::string::npos) return nullptr;
        ++pos_;
        continue;
      }
      return Element();
    }
    return nullptr;
  }

 private:
  bool Space() const { return isspace(static_cast<unsigned char>(s_[pos_])) != 0; }

  // Expects pos_ on the '<' and on success leaves it just behind the element, where the parent
  // continues.
  std::unique_ptr<XmlNode> Element() {
    auto node = std::make_unique<XmlNode>();
    ++pos_;  // '<'
    while (pos_ < s_.size() && !Space() && s_[pos_] != '>' && s_[pos_] != '/') node->name += s_[pos_++];
    while (pos_ < s_.size()) {
      while (pos_ < s_.size() && Space()) ++pos_;
      if (s_.compare(pos_, 2, "/>") == 0) {
        pos_ += 2;
        return node;
      }
      if (pos_ < s_.size() && s_[pos_] == '>') {
        ++pos_;
        break;
      }
      std::string key;
      while (pos_ < s_.size() && s_[pos_] != '=' && s_[pos_] != '>' && !Space()) key += s_[pos_++];
      if (pos_ >= s_.size() || s_[pos_] != '=') return nullptr;
      // Whichever character follows '=' serves as the quote, so single and double quotes both
      // work. A key given twice keeps its last value.
      char quote = s_[++pos_];
      size_t end = s_.find(quote, pos_ + 1);
      if (end == std::string::npos) return nullptr;
      node->attrs[key] = Decode(s_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
    }
    // Gathers the element's own text across its children, so "<a>x<b/>y</a>" gives "xy" for a.
    std::string raw;
    while (pos_ < s_.size()) {
      size_t lt = s_.find('<', pos_);
      if (lt == std::string::npos) return nullptr;
      raw += s_.substr(pos_, lt - pos_);
      pos_ = lt;
      if (s_.compare(pos_, 2, "</") == 0) {
        pos_ = s_.find('>', pos_);
        if (pos_ == std::string::npos) return nullptr;
        ++pos_;
        node->text = Decode(raw);
        return node;
      }
      // Tested before the child branch, which would take the marker for the start of an element; 9
      // is the marker's length.
      if (s_.compare(pos_, 9, "<![CDATA[") == 0) {
        size_t end = s_.find("]]>", pos_);
        if (end == std::string::npos) return nullptr;
        raw += s_.substr(pos_ + 9, end - pos_ - 9);
        pos_ = end + 3;
        continue;
      }
      auto child = Element();
      if (!child) return nullptr;
      node->children.push_back(std::move(child));
    }
    return nullptr;
  }

  // Only a reference, so the text must outlive the Reader.
  const std::string& s_;
  size_t pos_ = 0;
};

}  // namespace

// A missing attribute and an empty one both give an empty string.
std::string XmlNode::Attr(const char* key) const {
  auto it = attrs.find(key);
  return it == attrs.end() ? std::string() : it->second;
}

// The tree keeps ownership, so the pointer is good only as long as this node lives.
const XmlNode* XmlNode::Child(const std::string& childName) const {
  for (const auto& c : children)
    if (c->name == childName) return c.get();
  return nullptr;
}

std::unique_ptr<XmlNode> ParseMiniXml(const std::string& text) { return Reader(text).Root(); }

}  // namespace fakes

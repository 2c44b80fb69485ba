#include "tests/fakes/FakeReplyShape.h"

#include "tests/fakes/FakeGateway.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace fakes {

namespace {

// One element as the fakes write it; texts and attributes stay escaped as written.
struct ShapeNode {
  std::string name;
  std::string attrs;  // as written, with the blank before each
  std::string text;   // a leaf's character data (CDATA sections kept whole)
  std::vector<ShapeNode> children;
  bool selfClosed = false;
};

// Records whose children the platform writes in alphabetical order, unset ones left out.
bool IsRecord(const std::string& name) {
  static const char* const kRecords[] = {"item", "sku", "item_img", "prop_img", "item_prop", "prop_value"};
  for (const char* r : kRecords)
    if (name == r) return true;
  return false;
}

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// A reader of the plain XML the fakes write: elements, attributes, text, CDATA and comments.
// Anything else (a document type, mixed content, a broken text) fails the read.
class ShapeReader {
 public:
  explicit ShapeReader(const std::string& text) : s_(text) {}

  bool Document(std::string& prolog, ShapeNode& root) {
    if (s_.compare(0, 5, "<?xml") == 0) {
      size_t end = s_.find("?>");
      if (end == std::string::npos) return false;
      prolog = s_.substr(0, end + 2);
      i_ = end + 2;
    }
    SkipMisc();
    if (!Element(root, 0)) return false;
    SkipMisc();
    return i_ == s_.size();
  }

 private:
  void SkipMisc() {
    while (i_ < s_.size()) {
      if (isspace(static_cast<unsigned char>(s_[i_]))) {
        ++i_;
      } else if (s_.compare(i_, 4, "<!--") == 0) {
        size_t end = s_.find("-->", i_ + 4);
        i_ = end == std::string::npos ? s_.size() + 1 : end + 3;
      } else {
        return;
      }
    }
  }

  bool Name(std::string& out) {
    size_t start = i_;
    while (i_ < s_.size() && !strchr(" \t\r\n/>", s_[i_])) ++i_;
    out = s_.substr(start, i_ - start);
    return !out.empty();
  }

  bool Element(ShapeNode& n, int depth) {
    if (depth > 200 || i_ >= s_.size() || s_[i_] != '<') return false;
    ++i_;
    if (!Name(n.name)) return false;
    size_t start = i_;
    char quote = 0;
    while (i_ < s_.size() && (quote || (s_[i_] != '>' && s_[i_] != '/'))) {
      if (quote && s_[i_] == quote) quote = 0;
      else if (!quote && (s_[i_] == '"' || s_[i_] == '\'')) quote = s_[i_];
      ++i_;
    }
    if (i_ >= s_.size()) return false;
    n.attrs = s_.substr(start, i_ - start);
    while (!n.attrs.empty() && isspace(static_cast<unsigned char>(n.attrs.back()))) n.attrs.pop_back();
    if (s_[i_] == '/') {
      n.selfClosed = true;
      i_ += 2;
      return s_.compare(i_ - 1, 1, ">") == 0;
    }
    ++i_;
    return Content(n, depth);
  }

  bool Content(ShapeNode& n, int depth) {
    std::string text;
    while (i_ < s_.size()) {
      if (s_.compare(i_, 2, "</") == 0) {
        i_ += 2;
        std::string name;
        if (!Name(name) || name != n.name || i_ >= s_.size() || s_[i_] != '>') return false;
        ++i_;
        if (n.children.empty()) n.text = text;
        else if (!IsBlank(text)) return false;  // mixed content: not a reply of the fakes
        return true;
      }
      if (s_.compare(i_, 4, "<!--") == 0) {
        size_t end = s_.find("-->", i_ + 4);
        if (end == std::string::npos) return false;
        i_ = end + 3;
      } else if (s_.compare(i_, 9, "<![CDATA[") == 0) {
        size_t end = s_.find("]]>", i_);
        if (end == std::string::npos) return false;
        text.append(s_, i_, end + 3 - i_);
        i_ = end + 3;
      } else if (s_[i_] == '<') {
        n.children.emplace_back();
        if (!Element(n.children.back(), depth + 1)) return false;
      } else {
        size_t end = s_.find('<', i_);
        if (end == std::string::npos) return false;
        text.append(s_, i_, end - i_);
        i_ = end;
      }
    }
    return false;
  }

  const std::string& s_;
  size_t i_ = 0;
};

bool IsUnsetField(const ShapeNode& n) { return n.children.empty() && n.text.empty() && n.attrs.empty(); }

void Shape(ShapeNode& n) {
  for (ShapeNode& c : n.children) Shape(c);
  if (IsRecord(n.name)) {
    n.children.erase(std::remove_if(n.children.begin(), n.children.end(), IsUnsetField), n.children.end());
    std::stable_sort(n.children.begin(), n.children.end(),
                     [](const ShapeNode& a, const ShapeNode& b) { return a.name < b.name; });
  }
  // A list wrapper ("items" of "item", "prop_values" of "prop_value") says it is one.
  if (!n.children.empty() && n.attrs.find("list=") == std::string::npos &&
      n.name == n.children.front().name + "s" &&
      std::all_of(n.children.begin(), n.children.end(),
                  [&](const ShapeNode& c) { return c.name == n.children.front().name; }))
    n.attrs += " list=\"true\"";
}

ShapeNode Leaf(const std::string& name, const std::string& text) {
  ShapeNode n;
  n.name = name;
  n.text = FakeGateway::XmlEscape(text);
  return n;
}

// Arguments an error does not echo: the signature and what opens the seller's account.
bool IsSecretArgument(const std::string& name) {
  for (const char* part : {"sign", "session", "secret", "token", "password", "random_num"})
    if (name.find(part) != std::string::npos) return name != "sign_method";
  return name == "code";
}

// The request's arguments as an error reply carries them, before its code.
void AddArgs(ShapeNode& error, const std::map<std::string, std::string>& args) {
  if (args.empty()) return;
  for (const ShapeNode& c : error.children)
    if (c.name == "args") return;
  ShapeNode list;
  list.name = "args";
  for (const auto& [name, value] : args) {
    if (IsSecretArgument(name)) continue;
    ShapeNode arg;
    arg.name = "arg";
    arg.children = {Leaf("name", name), Leaf("value", value)};
    list.children.push_back(arg);
  }
  error.children.insert(error.children.begin(), list);
}

void Write(const ShapeNode& n, int level, bool indent, std::string& out) {
  out += '<';
  out += n.name;
  out += n.attrs;
  if (n.children.empty()) {
    if (n.selfClosed && n.text.empty()) {
      out += "/>";
      return;
    }
    out += '>';
    out += n.text;
  } else {
    out += '>';
    for (const ShapeNode& c : n.children) {
      if (indent) out += '\n' + std::string(size_t(level + 1), '\t');
      Write(c, level + 1, indent, out);
    }
    if (indent) out += '\n' + std::string(size_t(level), '\t');
  }
  out += "</";
  out += n.name;
  out += '>';
}

// What the platform's front end writes after the root, naming the host that answered.
const char kTrailingComment[] = "<!--top010042087063.fake.na61-->";

}  // namespace

std::string ShapeReply(const std::string& xml, const ReplyShape& shape) {
  std::string prolog;
  ShapeNode root;
  if (!ShapeReader(xml).Document(prolog, root)) return xml;
  if (root.name == "error_response" && shape.args) AddArgs(root, *shape.args);
  Shape(root);
  std::string out;
  out.reserve(xml.size() + xml.size() / 8 + 64);
  out += prolog;
  if (shape.indent && !prolog.empty()) out += '\n';
  Write(root, 0, shape.indent, out);
  if (shape.indent) out += '\n';
  out += kTrailingComment;
  return out;
}

}  // namespace fakes

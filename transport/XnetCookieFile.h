// Cookie files in the Netscape format, beside the download client (which itself leaves
// cookies to libcurl).
#pragma once

#include <string>
#include <vector>

namespace xnet {

struct CookieRecord {
  std::string domain;
  bool tailMatch = false;
  std::string path;
  bool secure = false;
  std::string expires;
  std::string name;
  std::string value;

  bool operator==(const CookieRecord& o) const {
    return domain == o.domain && tailMatch == o.tailMatch && path == o.path && secure == o.secure &&
           expires == o.expires && name == o.name && value == o.value;
  }
};

class CookieFile {
 public:
  explicit CookieFile(const std::string& fileName) : m_fileName(fileName) {}

  // Replaces the records by the file's; an empty or unreadable file changes nothing. Lines
  // with fewer than seven tab-separated fields are skipped.
  void ReadFile();
  void WriteFile() const;
  // The first record whose domain occurs in the address; null when none.
  const CookieRecord* GetMatchCookie(const std::string& url) const;
  // Overwrites the first record of the same domain, else appends.
  void UpdateOrAddCookie(const CookieRecord& cookie);
  const std::vector<CookieRecord>& Cookies() const { return m_cookies; }

 private:
  std::string m_fileName;
  std::vector<CookieRecord> m_cookies;
};

// The whole file as text; what was read so far when it fails (the failure goes to stderr).
std::string getStringFromFile(const std::string& fileName);

}  // namespace xnet

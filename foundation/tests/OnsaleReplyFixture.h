// A realistic "taobao.items.onsale.get" reply of n items in UTF-8, as the gateway sends it:
// Chinese titles, an ampersand and a less-than sign in some titles, no white space between tags.
#pragma once

#include <string>

// The number at the end keeps titles distinct although only four texts rotate: 5 gives the second
// text and " #5". The index must not be negative, as it selects the array entry directly.
inline std::string OnsaleTitle(int i) {
  static const char8_t* const kTitles[] = {
      u8"2026新款韩版宽松毛衣女秋冬加厚",
      u8"Tom&Jerry联名款 纯棉T恤 <限量>",
      u8"夏季透气运动鞋男士跑步鞋",
      u8"手工皂 & 精油礼盒 送女友",
  };
  return reinterpret_cast<const char*>(kTitles[i % 4]) + std::string(" #") + std::to_string(i);
}

// Reads the source once and writes to a new string, so the "&" of an inserted "&lt;" is not
// escaped again. Going byte by byte is fine for UTF-8, whose multibyte characters contain no ASCII
// bytes.
inline std::string EscapeXmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

inline std::string MakeOnsaleReply(int items) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><items_onsale_get_response><items list=\"true\">";
  for (int i = 0; i < items; ++i) {
    std::string id = std::to_string(520000000000LL + i);
    // Each item yields 14 elements, itself included, and OnsaleReplyTest counts on that number.
    // The minutes run from 10 to 59, so the times stay valid for any item count.
    xml += "<item><approve_status>onsale</approve_status><cid>" + std::to_string(50010850 + i % 7) +
           "</cid><has_showcase>" + (i % 2 ? "true" : "false") + "</has_showcase><list_time>2026-12-01 10:" +
           std::to_string(10 + i % 50) + ":00</list_time><modified>2026-12-12 08:30:00</modified><num>" +
           std::to_string(100 + i) + "</num><num_iid>" + id + "</num_iid><outer_id>SKU-" + id +
           "</outer_id><pic_url>https://img.example.com/bao/uploaded/i" + std::to_string(i % 4) + "/T1" + id +
           ".jpg</pic_url><price>" + std::to_string(19 + i) + ".90</price><seller_cids>,1001,1002,</seller_cids><title>" +
           EscapeXmlText(OnsaleTitle(i)) + "</title><nick>" + reinterpret_cast<const char*>(u8"小店铺") +
           "</nick></item>";
  }
  xml += "</items><total_results>" + std::to_string(items) + "</total_results></items_onsale_get_response>";
  return xml;
}

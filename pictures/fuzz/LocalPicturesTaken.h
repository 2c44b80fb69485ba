#pragma once
// What the description picture mover takes for local files of a description, read as the
// mover reads it: its PC reader (img sources and background values), its conversion into a
// mobile description, and its mobile reader. The scrub's fuzz target and tests hold the scrub
// against these.

#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/HtmlDocument.h"
#include "foundation/XmlTree.h"
#include "pictures/DescImageManager.h"
#include "pictures/MoveImagesOfGoodsDescWorkProcDlg.h"
#include "schema/ItemSchemaHelper.h"

namespace local_pictures_taken {

inline const char* Seller() { return "2200001"; }

inline bool TakenForLocal(CString value) {
  value.Trim();
  return g_descImageManager.Classify(value, Seller()) == TBGoodsDescImageManage::DescImageClass::Local;
}

// The img sources and background values of a PC description the mover takes for local files.
inline std::vector<std::string> LocalPicturesTaken(const CString& html) {
  std::vector<std::string> out;
  CHtmlDocument doc;
  if (!doc.LoadHtmlText(html, 0, CP_ACP)) return out;
  CHtmlElementCollection images = doc.GetImages();
  for (LONG i = 0, n = images.IsValid() ? images.GetLength() : 0; i < n; ++i) {
    CString src = images.Item(i).GetAttribute("src");
    if (TakenForLocal(src)) out.push_back(src.GetString());
  }
  CHtmlElementCollection all = doc.GetAll();
  for (LONG i = 0, n = all.IsValid() ? all.GetLength() : 0; i < n; ++i) {
    CString background = all.Item(i).GetAttribute("background");
    if (TBGoodsDescImageManage::IsLocalBackgroundUrl(background, nullptr) || TakenForLocal(background))
      out.push_back(background.GetString());
  }
  return out;
}

// The img values of a mobile description the mover takes for local files.
inline std::vector<std::string> LocalWapPicturesTaken(const CString& wapDesc) {
  std::vector<std::string> out;
  tag_XMLElement* tree = nullptr;
  const tag_XMLElement* root = TopSchema::ParseWapDescTree(wapDesc, &tree);
  for (const tag_XMLElement* c = root ? root->firstChild : nullptr; c; c = c->nextSib) {
    if (!c->name || std::string(c->name) != "img") continue;
    CString value = Utf8ToAnsiString(c->value ? c->value : "");
    if (TakenForLocal(value)) out.push_back(value.GetString());
  }
  FreeXmlNodePtr(tree);
  return out;
}

// The mover's first mobile description of a PC description.
inline CString WapDescConverted(const CString& html) {
  CString out;
  TBGoodsDescImageManage::HtmlToWapDesc(html, "", out);
  return out;
}

}  // namespace local_pictures_taken

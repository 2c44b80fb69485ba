#include "pictures/ImgFolderCatalog.h"

#include "foundation/FileUtil.h"
#include "pictures/FolderListing.h"
#include "pictures/ImgFolderTable.h"

namespace {

// A catalogued folder: not hidden or a system folder, named, and starting with one of the
// letters.
bool IsCatalogFolder(const WIN32_FIND_DATA& entry, const char* letters) {
  if (!CFolderListing::IsFolder(entry) || CFolderListing::IsHiddenOrSystem(entry) || !entry.cFileName[0]) return false;
  for (const char* l = letters; *l; ++l)
    if (entry.cFileName[0] == *l) return true;
  return false;
}

// The entry of the first keyword found in the title (case exact), null when none.
const ImgFolderKeywordEntry* MatchCatalogKeyword(const std::vector<ImgFolderKeywordEntry>& entries, const CString& title,
                                          CString& keyword) {
  for (const ImgFolderKeywordEntry& entry : entries) {
    for (const CString& k : entry.keywords) {
      if (title.Find(k) >= 0) {
        keyword = k;
        return &entry;
      }
    }
  }
  return nullptr;
}

}  // namespace

CString CImgFolderElement::NextPicture() {
  if (m_pictures.empty()) return CString();
  if (m_nCursor < 0 || m_nCursor >= static_cast<int32_t>(m_pictures.size())) m_nCursor = 0;
  return m_pictures[static_cast<size_t>(m_nCursor++)];
}

std::vector<CString> CImgFolderCatalog::SplitKeywords(const CString& text) {
  std::vector<CString> keywords;
  int start = 0;
  for (int i = 0; i <= text.GetLength(); ++i) {
    if (i < text.GetLength() && text[i] != ',') continue;
    CString piece = text.Mid(start, i - start);
    piece.Trim();
    if (!piece.IsEmpty()) keywords.push_back(piece);
    start = i + 1;
  }
  return keywords;
}

void CImgFolderCatalog::LoadEntries() {
  m_templates.clear();
  m_products.clear();
  for (int type : {1, 0}) {
    std::vector<ImgFolderRow> rows = CImgFolderTable::ReadRows(type);
    auto& entries = type == 1 ? m_templates : m_products;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
      entries.push_back({row->id, row->subname, SplitKeywords(row->subname)});
  }
}

void CImgFolderCatalog::ScanFolders() {
  m_root = GetModuleDir() + "imagedata";
  CFolderListing products(m_root);
  WIN32_FIND_DATA product;
  while (products.Next(product)) {
    if (!IsCatalogFolder(product, "pP")) continue;
    CFolderListing kinds(products.PathOf(product));
    WIN32_FIND_DATA kind;
    while (kinds.Next(kind)) {
      if (!IsCatalogFolder(kind, "mMbB")) continue;
      std::string key = std::string(product.cFileName) + "_" + kind.cFileName;
      m_elements[key].reset(ListFolderFiles(kinds.PathOf(kind)));
    }
  }
}

BOOL CImgFolderCatalog::Load() {
  LoadEntries();
  ScanFolders();
  return TRUE;
}

CImgFolderElement* CImgFolderCatalog::ListFolderFiles(const CString& folder) {
  auto* element = new CImgFolderElement(folder);
  CFolderListing listing(folder);
  WIN32_FIND_DATA entry;
  while (listing.Next(entry)) {
    if (!CFolderListing::IsFolder(entry) && !CFolderListing::IsHiddenOrSystem(entry))
      element->AddPicture(listing.PathOf(entry));
  }
  return element;
}

CImgFolderElement* CImgFolderCatalog::Find(const CString& key) const {
  auto it = m_elements.find(std::string(key.GetString()));
  return it == m_elements.end() ? nullptr : it->second.get();
}

CString CImgFolderCatalog::PickPictures(const CString& title, CStringArray& entries) {
  entries.SetSize(5);
  CString keyword;
  const ImgFolderKeywordEntry* templ = MatchCatalogKeyword(m_templates, title, keyword);
  CString match = templ ? keyword : CString("无");
  const ImgFolderKeywordEntry* product = MatchCatalogKeyword(m_products, title, keyword);
  match += "+";
  match += product ? keyword : CString("无");
  CString key;
  key.Format("p%d_m%d", product ? product->id : 0, templ ? templ->id : 0);
  CImgFolderElement* mains = Find(key);
  for (int i = 0; i < 4; ++i) entries[i] = mains ? mains->NextPicture() : CString();
  key.Format("p%d_b", product ? product->id : 0);
  CImgFolderElement* white = Find(key);
  entries[4] = white ? white->NextPicture() : CString();
  return match;
}

// The picture cells of the custom CSV import: a package picture cell, or a main picture and
// up to four more, each an address on the marketplace's picture host, an address elsewhere
// (downloaded), an absolute file or a name in the CSV's picture folder.
#include "csvexchange/ImportCSVDlg.h"

#include <algorithm>
#include <string>

#include "csvexchange/CsvExchangeDB.h"
#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/CsvPackageFormat.h"
#include "csvexchange/CustomCsvCells.h"
#include "foundation/FileUtil.h"
#include "foundation/PictureFile.h"
#include "foundation/ProgramLog.h"
#include "pictures/DescImageManager.h"
#include "pictures/ImageHelper.h"
#include "platform/base/FileApi.h"
#include "platform/base/Profile.h"
#include "store/LocalDB.h"
#include "transport/XnetHttp.h"

extern TBGoodsDescImageManage::CDescImageManager g_descImageManager;

namespace {

// The marketplace's picture host, replaceable in the settings file beside its markers.
const char kCustomImportImageHost[] = "img.mercdn.net";

constexpr CPictureFile::FolderLink kArchiveFolder = CPictureFile::FolderLink::kRefused;

bool CustomPictureHasScheme(const CString& text) {
  return text.Left(7).CompareNoCase("http://") == 0 || text.Left(8).CompareNoCase("https://") == 0;
}

}  // namespace

CString CImportCSVDlg::ImageHostSetting() {
  char value[256] = {};
  GetPrivateProfileString("system", "imagehostname", kCustomImportImageHost, value, sizeof value,
                          GetModuleDir() + "tbsystem.ini");
  return value[0] ? CString(value) : CString(kCustomImportImageHost);
}

CString CImportCSVDlg::DownloadPictureToTemp(LPCSTR address) {
  char temporary[MAX_PATH] = {};
  MakeTempFileName(temporary);
  // Only http and https are fetched (redirects too), certificates are checked, an error
  // status fails, and a body is taken up to the cap: only a picture becomes a file. The
  // address is someone's cell: only the open web is reached, "停止" ends the transfer under
  // way and a picture that drips fails.
  std::string body;
  xnet::CHttp http;
  bool fetched = temporary[0] && http.GetOutsideUrl(address, body, m_nPictureCap, m_hStopEvent) == 1;
  if (fetched) {
    WriteFileData(body.data(), DWORD(body.size()), temporary, FALSE);
    if (IsPictureFileContent(temporary)) return temporary;
  }
  if (temporary[0]) DeleteFile(temporary);
  CProgramLog::ErrorText(CString("下载图片文件失败") + (address ? address : ""));
  return CString();
}

CString CImportCSVDlg::DownloadRowPicture(const CString& address, RowState& state) {
  // A download must not run while a batch holds the database: the batch is committed first.
  if (!address.IsEmpty()) FlushBatch();
  CString file = DownloadPictureToTemp(address);
  if (!file.IsEmpty()) state.temporaryFiles.push_back(file);
  return file;
}

void CImportCSVDlg::PrepareRowPictures(const CGoodsInfo& g, RowState& state) {
  // A package picture cell takes the row's pictures over.
  if (!g.picfilepath.IsEmpty()) return;
  // The marketplace host without its scheme is an address only for a new local item.
  if (!state.slots[0].IsEmpty()) state.pictures[0] = ClassifyPicture(state.slots[0], m_nMode == 1, 0, state);
  for (int slot = 1; slot < 5; ++slot)
    if (state.slots[slot].GetLength() >= 3) state.pictures[slot] = ClassifyPicture(state.slots[slot], true, slot, state);
}

void CImportCSVDlg::OpenLocalPicture(const CString& path, int slot, const RowState& state, PictureText& out) {
  bool downloaded = std::find(state.temporaryFiles.begin(), state.temporaryFiles.end(), path) != state.temporaryFiles.end();
  // A file of the picture folder is opened beneath it with no link on the way, the folder's
  // own included (an archive may have brought it as a link).
  if (downloaded ? out.picture.Open(path) : out.picture.OpenInside(m_strPictureFolder, path, kArchiveFolder)) {
    out.file = path;
    return;
  }
  if (!out.picture.Open(path)) return;
  // A path outside the picture folder may name any picture of the seller's: taken only when
  // the seller said yes to that very file before the run.
  if (!m_bOutsidePictures || !m_outsideFiles.Holds(out.picture)) {
    CString line;
    line.Format("%s的图片%s在图片文件夹以外，未使用\r\n", CellPlace(state, state.slotColumns[slot]).GetString(),
                path.GetString());
    Log(line);
    out.picture.Close();
    return;
  }
  out.file = path;
}

CImportCSVDlg::PictureText CImportCSVDlg::ClassifyPicture(const CString& raw, bool hostRule, int slot, RowState& state) {
  PictureText out;
  CString text = raw;
  text.Trim();
  CString address;
  if (CustomPictureHasScheme(text)) address = text;
  else if (hostRule) address = ImageHostAddress(text.str(), m_strImageHost.str());
  if (address.IsEmpty()) {
    // A file is taken only when it is a picture: the item's pictures go up to the seller's
    // public picture space. A name is one file inside the CSV's picture folder, opened there
    // (never through a link, the folder's own included).
    if (IsLocalFilePath(text)) {
      OpenLocalPicture(text, slot, state, out);
    } else if (IsPlainFileName(text)) {
      CString file = CCsvExchangeDB::ResolvePackagePicture(m_strPictureFolder + text);
      if (!file.IsEmpty() && out.picture.OpenInside(m_strPictureFolder, file, kArchiveFolder) &&
          out.picture.Size() >= 1024)
        out.file = file;
      else
        out.picture.Close();
    }
    return out;
  }
  if (g_descImageManager.IsMarketplaceImageUrl(address)) {
    out.address = address;
    return out;
  }
  // A download is opened as any file is: what is copied is what was checked.
  out.file = DownloadRowPicture(address, state);
  if (!out.file.IsEmpty() && !out.picture.Open(out.file)) out.file.Empty();
  return out;
}

bool CImportCSVDlg::CopyRowPicture(const PictureText& picture, const CString& target) {
  if (target.IsEmpty()) return false;
  CreateDirectoryPath(target);
  return picture.picture.CopyTo(target);
}

void CImportCSVDlg::StoreRowPictures(CGoodsInfo& g, RowState& state, int itemState) {
  bool local = itemState < 16;
  int mode = local ? 1 : 0;
  CCsvExchangeDB exchange(*m_pDB, *m_pHost);
  CString number = g.num_iid.ToString();
  CString newPicture = g.picfilepath;
  g.picfilepath.Empty();
  g.pic_md5.Empty();
  if (!newPicture.IsEmpty()) {
    g.picfilepath = newPicture;
    exchange.ImportPackagePictures(m_strPictureFolder, g, mode);
    return;
  }
  if (!state.slots[0].IsEmpty()) {
    const PictureText& main = state.pictures[0];
    if (!main.address.IsEmpty()) {
      g.pic_path = main.address;
      g.picfilepath.Empty();
    } else if (!main.file.IsEmpty()) {
      CString target = m_pHost->MakePicturePath(itemState, number);
      bool stored = target == main.file;
      if (!stored && CopyRowPicture(main, target)) {
        g_imageHelper.PadImageToRatio(target, TRUE);
        stored = true;
      }
      if (stored) {
        g.pic_path.Empty();
        g.picfilepath = target;
        exchange.SetMainImageState(target, g, mode);
      } else {
        g.picfilepath.Empty();
        g.pic_md5.Empty();
      }
    }
  }
  for (int position = 1; position <= 4; ++position) {
    if (state.slots[position].GetLength() < 3) continue;
    const PictureText& extra = state.pictures[position];
    if (!extra.address.IsEmpty()) {
      StoreExtraPicture(g, position, extra.address, CString(), itemState);
      continue;
    }
    if (extra.file.IsEmpty()) continue;
    CString id;
    id.Format("%d", position);
    CString target = m_pHost->MakePropPicturePath(itemState, number, 0, id);
    if (target != extra.file) {
      if (!CopyRowPicture(extra, target)) continue;
      g_imageHelper.PadImageToRatio(target, TRUE);
    }
    StoreExtraPicture(g, position, CString(), target, itemState);
  }
}

void CImportCSVDlg::StoreExtraPicture(CGoodsInfo& g, int position, const CString& url, const CString& file,
                                      int itemState) {
  CString number = g.num_iid.ToString();
  if (itemState < 16) {
    m_pDB->SaveLocalItemImage(number, url, file, position);
    return;
  }
  CString id;
  id.Format("%d", position);
  m_pDB->SaveItemImage(number, url, file, position, id);
}

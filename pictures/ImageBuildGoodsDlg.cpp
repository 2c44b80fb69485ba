#include "pictures/ImageBuildGoodsDlg.h"

#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "pictures/FolderListing.h"
#include "pictures/PictureFileChoice.h"
#include "pictures/PicturesHost.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "service/TBService.h"
#include "store/LocalDB.h"

namespace {

const DWORD kImageBuildButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kImageBuildGoodsDlgItems[] = {
    {WC_LISTVIEW, "", IDC_BATCH_FILE_LIST, 6, 6, 588, 340, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "添加图片文件", IDC_BATCH_ADD_FILES, 12, 356, 60, 16, kImageBuildButton, 0},
    {"Button", "添加图片目录", IDC_BATCH_ADD_FOLDER, 80, 356, 60, 16, kImageBuildButton, 0},
    {"Button", "", IDC_BUILD_START, 148, 356, 80, 16, kImageBuildButton, 0},
    {"Edit", "", IDC_BATCH_HINT, 236, 356, 200, 16, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE, 0},
};
const DialogTemplate kImageBuildGoodsDlgTemplate = {
    IDD_IMAGEBUILDGOODSDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
    600, 380, "批量导入图片生成新宝贝", "MS Shell Dlg", 9, kImageBuildGoodsDlgItems,
    sizeof kImageBuildGoodsDlgItems / sizeof kImageBuildGoodsDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kImageBuildGoodsDlgTemplate);

const CPictureBatchDlg::Texts kImageBuildTexts = {
    "图片批量生成淘宝信息保存到本地库存", "提醒：选择的图片会被生成本地宝贝", "选择图片文件",
    "请选择要生成宝贝的图片文件夹",    "导入图片生成新宝贝",             "暂停生成",
    "完成创建"};

}  // namespace

CImageBuildGoodsDlg::CImageBuildGoodsDlg(CWnd* pParent)
    : CPictureBatchDlg(IDD_IMAGEBUILDGOODSDLG, IDC_BUILD_START, kImageBuildTexts,
                       {IDC_BATCH_ADD_FILES, IDC_BATCH_ADD_FOLDER, IDC_BUILD_START, IDC_BATCH_HINT}, pParent) {}

void CImageBuildGoodsDlg::InsertColumns() {
  m_list.InsertColumn(kNumberColumn, "序号", LVCFMT_LEFT, 40);
  m_list.InsertColumn(kPictureColumn, "图片", LVCFMT_LEFT, 300);
  m_list.InsertColumn(kTitleColumn, "标题", LVCFMT_LEFT, 120);
  m_list.InsertColumn(kResultColumn, "处理结果", LVCFMT_LEFT, 120);
}

void CImageBuildGoodsDlg::AddFile(const CString& path) {
  int row = AppendRow(path);
  m_list.SetItemText(row, kTitleColumn, PictureTitleOf(LastPathPart(path)));
}

BOOL CImageBuildGoodsDlg::BeginRun() {
  while (ConfigureTemplate() == 0) {
  }
  return TRUE;
}

int CImageBuildGoodsDlg::ConfigureTemplate() {
  m_bTemplate = FALSE;
  CXTPTaskDialog dialog(this);
  dialog.SetWindowTitle("设置宝贝模板");
  dialog.SetMainIcon(TD_INFORMATION_ICON);
  dialog.SetContent("输入本地仓库或者线上宝贝ID作为模版生成新宝贝【可以取消】");
  dialog.ShowInputBox();
  dialog.AddRadioButton("输入线上宝贝ID", IDC_TEMPLATE_ONLINE);
  dialog.AddRadioButton("输入本地仓库宝贝ID", IDC_TEMPLATE_LOCAL);
  dialog.AddButton("配置模版，下一步", IDC_TEMPLATE_NEXT);
  dialog.AddButton("跳过配置", IDC_TEMPLATE_SKIP);
  if (dialog.DoModal() == IDC_TEMPLATE_NEXT && !dialog.GetInputBoxText().IsEmpty()) {
    CString number = dialog.GetInputBoxText();
    number.Trim();
    if (!ReadTemplate(number, dialog.GetSelectedRadioButtonId() == IDC_TEMPLATE_LOCAL)) return 0;
  }
  return m_bTemplate ? 1 : -1;
}

BOOL CImageBuildGoodsDlg::ReadTemplate(const CString& number, BOOL local) {
  IPicturesHost* host = GetPicturesHost();
  CLocalDB* db = host ? host->LocalDB() : nullptr;
  CGoodsNumIID numIid;
  numIid.SetFromString(number);
  if (local) {
    if (!db || !db->GetItem(numIid, 1, &m_template)) {
      MessageBox("本地仓库中读取指定宝贝信息失败，请输入有效的本地仓库宝贝ID", "操作提示", MB_OK | MB_ICONINFORMATION);
      return FALSE;
    }
    m_bTemplate = TRUE;
    db->GetItemSource(numIid.ToString(), &m_source);  // none: the record stays as it was
    return TRUE;
  }
  CTBService* service = host ? host->Service() : nullptr;
  bool read = db && db->GetItem(numIid, 16, &m_template);
  if (!read) read = service && service->GetItemDetail(numIid, &m_template, nullptr) == 0;
  if (!read) {
    MessageBox("从网上下载指定宝贝信息失败，请输入有效的线上宝贝ID", "操作提示", MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  m_bTemplate = TRUE;
  // The online item is itself the new items' source.
  m_source.shop_id = host->ShopId();
  m_source.type = host->SellerType().Left(1) == "C" ? "淘宝" : "天猫";
  m_source.item_url = host->ItemPagePrefix() + number;
  m_source.item_id = number;
  m_source.item_highest_price = m_source.item_lowest_price = atoi(PriceToFen(m_template.price));
  m_source.num_iid = number;
  return TRUE;
}

void CImageBuildGoodsDlg::CopyMainPicture(CGoodsInfo& item, int row) const {
  IPicturesHost* host = GetPicturesHost();
  CString path = host ? host->MakePicturePathByNumIid(1, item.num_iid) : CString();
  // The copy is made from the file opened beneath the folder it was given by: a link among a
  // supplier's pictures puts no file of elsewhere into the account's picture folder.
  CPictureFile picture;
  if (!path.IsEmpty() && OpenRowFile(row, picture, CPictureFile::Content::kAny)) {
    CreateDirectoryPath(path);
    if (picture.CopyTo(path)) {
      item.picfilepath = path;
      // Exports name the picture by its digest: the template's would name another picture.
      item.pic_md5 = GetFileMD5String(path);
      return;
    }
  }
  // No copy: the item names no picture file rather than a missing one.
  item.picfilepath.Empty();
  item.pic_md5.Empty();
}

void CImageBuildGoodsDlg::BuildItems() {
  IPicturesHost* host = GetPicturesHost();
  CLocalDB* db = host ? host->LocalDB() : nullptr;
  if (!db) return;
  CGoodsInfo item;
  if (m_bTemplate) item.CopyFrom(m_template);
  int count = m_list.GetItemCount();
  for (int row = 0; row < count; ++row) {
    if (MarkOf(row) != 0) continue;
    item.title = m_list.GetItemText(row, kTitleColumn);
    CGoodsNumIID numIid;
    numIid.FromInt32(host->NewLocalItemId());
    item.num_iid = numIid;
    item.edit_state = 9;
    item.item_state = 1;
    CString picture = m_list.GetItemText(row, kPictureColumn);
    if (!picture.IsEmpty()) CopyMainPicture(item, row);
    item.img_num = 0;
    item.propimg_num = 0;
    item.pic_path.Empty();
    item.delivery_type = 0;
    item.delivery_time.Empty();
    if (db->InsertItemAndNotify(&item, 0) <= 0) {
      m_list.SetItemText(row, kResultColumn, "创建失败");
      continue;
    }
    if (m_source.item_url.GetLength() > 10) {
      m_source.num_iid = numIid.ToString();
      db->AddItemSource(&m_source);
    }
    m_list.SetItemText(row, kResultColumn, "创建成功");
    SetMark(row, 1);
    ++m_nBuilt;
  }
}

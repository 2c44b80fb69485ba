// What the item-list commands and the upstream-source dialog hand to the application: the
// upload-task launchers, the batch editor and the picture and export tools named by command
// id, the task pane's download rows, the service's synchronous reads and its name maps. A
// command id that names no tool answers 0 (nothing ran).
#include "batch/BatchUpdateGoodsDlg.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "batch/BatchUpdateGoodsFromSelItemDlg.h"
#include "batch/BatchUpdateItemImgsDlg.h"
#include "batch/SellerCatDlg.h"
#include "csvexchange/ExportCSVDlg.h"
#include "itemeditor/ItemSourceDlg.h"
#include "pictures/BuildItemGifParamDlg.h"
#include "pictures/windows/GoodsMulPicManageFrame.h"
#include "pictures/windows/UpdateComposeJpgDlg.h"
#include "shell/AppAutoServicesHost.h"
#include "service/TBService.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/EditorHost.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShellCommandHost.h"
#include "shell/WindowUtils.h"

namespace {

// The launchers that take the view and the keys, by command id.
using ViewLauncher = int (CTBService::*)(int, const CArray<CGoodsNumIID>&);
struct ViewLaunch {
  UINT command;
  ViewLauncher launch;
};
const ViewLaunch kViewLaunchers[] = {
    {32004, &CTBService::StartPictureSpaceDescTask},  {32011, &CTBService::StartUploadNetDataTask},
    {32012, &CTBService::StartItemImageUploadTask},   {32013, &CTBService::StartListTask},
    {32016, &CTBService::StartDeleteOnlineTask},      {32023, &CTBService::StartDelistTask},
    {32062, &CTBService::StartUpdateSelectedFieldsTask}, {32064, &CTBService::StartMainVideoTask},
    {32066, &CTBService::StartDeliveryTimeTask},      {32068, &CTBService::StartPublishFromTemplateTask},
    {32069, &CTBService::StartSquareMainImageTask},   {32070, &CTBService::StartCopyUpdateTask},
    {32074, &CTBService::StartRenewItemsTask},        {32077, &CTBService::StartCheckDescImagesTask},
};

// Those that take the keys alone.
using KeysLauncher = int (CTBService::*)(const CArray<CGoodsNumIID>&);
struct KeysLaunch {
  UINT command;
  KeysLauncher launch;
};
const KeysLaunch kKeysLaunchers[] = {
    {32040, &CTBService::StartRandomMainImageTask},
    {32060, &CTBService::StartSkuQuantityTask},
    {32063, &CTBService::StartSkuQuantityPriceTask},
};

}  // namespace

int CMerchoraApp::RunListCommand(UINT command, int view, const CArray<CGoodsNumIID>& keys, const char* text,
                                 CWnd* owner) {
  switch (command) {
    case 32017:
    case 32033: return RunListTimeCommand(command, view, keys, owner);
    case 32100:
    case 32101: ExportGoodsToCsv(view, keys, int(command - 32100)); return 1;
    case 32102: {
      CExportCSVDlg dialog(owner);
      dialog.SetItems(keys, view);
      dialog.DoModal();
      return 1;
    }
    case 32035: return CGoodsMulPicManageFrame::Open(owner) ? 1 : 0;
    case 32103: ExportGoodsPictures(view, keys); return 1;
    case 32104: ExportMainPictureLinks(view, keys); return 1;
    case 32105: ExportSkuPictureLinks(view, keys); return 1;
    case 32008:
    case 33053: return OpenBatchUpdateGoodsFrame(keys, view) ? 1 : 0;
    case 32078:
    case 32079:
    case 32081: {
      CBatchUpdateItemImgsDlg dialog(command == 32081 ? 2 : int(command - 32078), owner);
      dialog.m_arrNumIids.Copy(keys);
      dialog.m_nItemState = view;
      dialog.DoModal();
      return 1;
    }
    case 32042: {
      CBatchUpdateGoodsDlg dialog(owner);
      dialog.m_arrNumIids.Copy(keys);
      dialog.m_nItemState = view;
      dialog.DoModal();
      return 1;
    }
    case 32080: {
      CBatchUpdateGoodsFromSelItemDlg dialog(owner);
      dialog.m_arrTargets.Copy(keys);
      dialog.DoModal();
      return 1;
    }
    default: break;
  }
  CTBService* service = GetService();
  if (!service) return 0;
  for (const ViewLaunch& l : kViewLaunchers)
    if (l.command == command) return (service->*l.launch)(view, keys);
  for (const KeysLaunch& l : kKeysLaunchers)
    if (l.command == command) return (service->*l.launch)(keys);
  switch (command) {
    case 32039: return service->StartUploadDescTask(view, keys, 1);
    case 32058: return service->StartAntiTheftPictureTask(view, keys, text ? text : "");
    case 32076: return service->RedownloadMainPictures(keys, view);
    case 32061: {
      CUpdateComposeJpgDlg dialog(owner);
      dialog.m_arrNumIids.Copy(keys);
      dialog.DoModal();
      return 1;
    }
    case 33098:
      return view >= 16 ? service->StartUploadNetDataTask(view, keys) : service->StartPublishNewItemsTask(view, keys);
    case 33103:
      return view >= 16 ? service->StartUploadNetDataExTask(view, keys)
                        : service->StartPublishNewItemsExTask(view, keys);
    default: return 0;  // no tool has this id
  }
}

int CMerchoraApp::StartBatchOutputTask(int, const CArray<CGoodsNumIID>&, const char* title, DWORD kind) {
  CTBService* service = GetService();
  return service ? service->StartBatchOutputTask(title, kind) : 0;
}

CNotifyContext* CMerchoraApp::AddDownloadTask(const char* name, DWORD type) {
  CDownloadTaskFrame* pane = GetShellCommandHost().TaskPane();
  return pane ? pane->AddTask(name, type) : nullptr;
}

int CMerchoraApp::DownloadSelectedItems(const CArray<CGoodsNumIID>& keys, int, int force, CNotifyContext* context) {
  CTBService* service = GetService();
  return service ? service->DownloadSelectedItems(keys, force, context) : 0;
}

int CMerchoraApp::DelistAllOnsale(CNotifyContext* context) {
  CTBService* service = GetService();
  return service ? int(service->DelistAllOnsale(1, nullptr, context, 1)) : 0;
}

int CMerchoraApp::ListAllInventory(CNotifyContext* context) {
  CTBService* service = GetService();
  return service ? int(service->ListAllInventory(1, nullptr, context, 1)) : 0;
}

DWORD CMerchoraApp::GetItemDiagnoseList(const char* ids, HANDLE cancel, tag_XMLElement** reply) {
  CTBService* service = GetService();
  return service ? service->GetItemDiagnoseListSync(ids, cancel, reply) : 0x80000000;
}

CString CMerchoraApp::LookupCategoryName(DWORD cid) {
  CTBService* service = GetService();
  return service ? service->LookupNodeName(cid) : CString();
}

CString CMerchoraApp::LookupSellerCatName(const char* cid) {
  CTBService* service = GetService();
  return service ? service->LookupId(cid) : CString();
}

CCatsTreeCtrl* CMerchoraApp::GetCategoryTree() {
  auto* frame = dynamic_cast<CMainFrame*>(GetMainFrame());
  return frame ? frame->GetCategoryTree() : nullptr;
}

POINT CMerchoraApp::FitPopupToScreen(const RECT& anchor, int width, int height) {
  POINT at{anchor.left, anchor.bottom};
  ::FitPopupToScreen(&at, &anchor, width, height);
  return at;
}

INT_PTR CMerchoraApp::RunItemSourceDlg(CWnd* parent, CItemSourceInfo& source) {
  CItemSourceDlg dialog(parent);
  INT_PTR result = dialog.DoModal();
  if (result == IDOK) source = dialog.GetSourceInfo();
  return result;
}

INT_PTR CMerchoraApp::PickSellerCats(CWnd* parent, const RECT& anchor, CString& cids) {
  CSellerCatDlg dialog(parent);
  dialog.SetSelectedCids(cids);
  dialog.SetPlacementRect(anchor);
  INT_PTR result = dialog.DoModal();
  if (result == IDOK) cids = dialog.GetSelectedCids();
  return result;
}

INT_PTR CMerchoraApp::RunAntiTheftDialog(CWnd* parent, CAntiTheftChoice& choice) {
  CBuildItemGifParamDlg dialog(parent);
  INT_PTR result = dialog.DoModal();
  if (result != IDOK) return result;
  choice.mirror = dialog.m_bImgReverse ? 1 : 0;
  choice.gif = dialog.m_bMulImg ? 1 : 0;
  choice.gifPictureType = dialog.m_nBrotherImgType;
  choice.buildType = dialog.m_nBuildImgType;
  choice.waterFile = dialog.m_strWaterFilePath;
  choice.multiFile = dialog.m_strMulFilePath;
  return result;
}

// ---- the upstream-source dialog's reads ----------------------------------------------------------

std::map<std::string, TopSchema::CField*>* CEditorHost::GetEditSchemaFieldMap(const char* itemId) {
  CTBService* service = g_pMerchoraApp ? g_pMerchoraApp->GetService() : nullptr;
  return service ? service->GetEditSchemaFieldMap(itemId) : nullptr;
}

// The detail window's ">>>" of the shop categories asks the same picker as the item lists.
int CEditorHost::PickSellerCats(CWnd* parent, const RECT& placement, CString& cids) {
  return g_pMerchoraApp ? int(g_pMerchoraApp->PickSellerCats(parent, placement, cids)) : IDCANCEL;
}

CString CEditorHost::EditorShopId() const { return g_pMerchoraApp ? g_pMerchoraApp->GetShopId() : CString(); }

CString CEditorHost::EditorSellerType() const { return g_pMerchoraApp ? g_pMerchoraApp->m_shopType : CString(); }

CString CEditorHost::EditorItemPageBase() const {
  return g_pMerchoraApp ? g_pMerchoraApp->m_itemPageBase : CString();
}

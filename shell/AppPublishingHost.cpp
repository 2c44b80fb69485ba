/*
 * Serves the publishing code with the application's data, its dialogs and the description picture
 * mover. Each dialog method runs a modal box and copies the fields into the caller's choice only
 * after IDOK, so a cancelled box returns FALSE and leaves the choice as it was. The mover methods
 * all work on the one global g_descImageManager, which also holds the error text.
 * RegisterAppPublishingHost must have run before the publishing code can reach any of this.
 */
#include "shell/AppPublishingHost.h"

#include <memory>

#include "batch/UpdateGoodsDeliveryTimeDlg.h"
#include "batch/UpdateGoodsParamDlg.h"
#include "batch/UpdateFieldsDlg.h"
#include "batch/UpdateInputParamDlg.h"
#include "batch/UpdateInputParamExDlg.h"
#include "batch/UploadAddItemSelectItemFieldDlg.h"
#include "itemlists/GoodsFrame.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/DescImageManager.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"

CString CAppPublishingHost::SellerNick() const { return m_app.m_nick; }

void CAppPublishingHost::SetPictureCategoryId(const char* id) { m_app.SetPictureCategoryId(id); }

CLocalDB* CAppPublishingHost::LocalDB() const { return m_app.LocalDB(); }

CTBService* CAppPublishingHost::Service() const { return m_app.GetService(); }

// Any link of the chain may be missing, from the main frame down to the goods frame, and each is
// tested before the next is asked. The result is also null while the goods frame object has no
// window yet.
HWND CAppPublishingHost::GoodsFrameWnd() const {
  auto* main = dynamic_cast<CMainFrame*>(m_app.GetMainFrame());
  CShopManageFrame* shop = main ? main->GetShopFrame() : nullptr;
  CGoodsFrame* goods = shop ? shop->GetGoodsFrame() : nullptr;
  return goods ? goods->m_hWnd : nullptr;
}

void CAppPublishingHost::OpenGoodsDetailFrame(const char* title, CGoodsInfo* item, HWND owner, int mode) {
  // FromHandle turns a null owner into a null parent, so a window without an owner can be asked
  // for.
  m_app.OpenGoodsDetailFrame(title, item, CWnd::FromHandle(owner), mode);
}

BOOL CAppPublishingHost::SelectPictureCategory(CPictureCategoryChoice& choice) {
  CPictureCategorySelectDlg dlg;
  // IDOK with no category picked is treated like a cancel, so TRUE guarantees a non-empty id.
  if (dlg.DoModal() != IDOK || dlg.m_strCategoryId.IsEmpty()) return FALSE;
  choice.id = dlg.m_strCategoryId;
  choice.name = dlg.m_strCategoryName;
  return TRUE;
}

BOOL CAppPublishingHost::SelectUpdateFields(DWORD& fieldMask) {
  CUpdateGoodsSpecialDlg dlg;
  if (dlg.DoModal() != IDOK) return FALSE;
  fieldMask = dlg.m_dwFieldMask;
  return TRUE;
}

BOOL CAppPublishingHost::SelectTemplateFields(CTemplateFieldsChoice& choice) {
  CUploadAddItemSelectItemFieldDlg dlg;
  if (dlg.DoModal() != IDOK) return FALSE;
  choice.numIid = dlg.m_strNumIid;
  choice.fieldMask = dlg.m_dwFieldMask;
  choice.categoryId = dlg.m_strCategoryId;
  return TRUE;
}

BOOL CAppPublishingHost::InputSkuQuantity(CSkuQuantityChoice& choice) {
  CUpdateInputParamDlg dlg;
  // Set before DoModal, which returns only once the box has closed. The pointer is null when the
  // application has no service.
  dlg.m_pService = m_app.GetService();
  if (dlg.DoModal() != IDOK) return FALSE;
  choice.properties = dlg.m_strProperties;
  choice.quantity = dlg.m_strQuantity;
  return TRUE;
}

BOOL CAppPublishingHost::InputSkuQuantityPrice(CSkuQuantityPriceChoice& choice) {
  CUpdateInputParamExDlg dlg;
  if (dlg.DoModal() != IDOK) return FALSE;
  choice.properties = dlg.m_strOuterId;
  choice.quantity = dlg.m_strQuantity;
  choice.price = dlg.m_strPrice;
  choice.uniqueOnly = dlg.m_bUniqueOnly;
  return TRUE;
}

BOOL CAppPublishingHost::SelectDeliveryTime(CDeliveryTimeChoice& choice) {
  CUpdateGoodsDeliveryTimeDlg dlg;
  if (dlg.DoModal() != IDOK) return FALSE;
  choice.type = dlg.m_nType;
  choice.days = dlg.m_nDays;
  return TRUE;
}

BOOL CAppPublishingHost::SelectUpdateGoodsParams(DWORD& optionMask) {
  CUpdateGoodsParamDlg dlg;
  if (dlg.DoModal() != IDOK) return FALSE;
  optionMask = dlg.m_dwUploadFlags;
  return TRUE;
}

int CAppPublishingHost::RunMovePcDesc(HWND owner, const char* categoryId, const char* desc, CString& out,
                                      const char* item) {
  // The mover's result code and the out text go back untouched; the three Run methods differ only
  // in which mover routine they call.
  return g_descImageManager.RunMovePcDesc(CWnd::FromHandle(owner), categoryId, desc, out, item);
}

int CAppPublishingHost::RunMovePcDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out,
                                            const char* item) {
  return g_descImageManager.RunMovePcDescFitted(CWnd::FromHandle(owner), categoryId, desc, out, item);
}

int CAppPublishingHost::RunMoveWapDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out,
                                             const char* item) {
  return g_descImageManager.RunMoveWapDescFitted(CWnd::FromHandle(owner), categoryId, desc, out, item);
}

// The text belongs to the shared mover, not to one call, so read it straight after the run that
// failed, before another run can replace it.
CString CAppPublishingHost::MoverErrorText() const { return g_descImageManager.GetLastErrorText(); }

void RegisterAppPublishingHost(CMerchoraApp* app) {
  static std::unique_ptr<CAppPublishingHost> host;
  // The pointer is cleared before reset frees the old host and set again once the new one exists.
  // With a null app it stays cleared.
  SetPublishingHost(nullptr);
  host.reset(app ? new CAppPublishingHost(*app) : nullptr);
  SetPublishingHost(host.get());
}

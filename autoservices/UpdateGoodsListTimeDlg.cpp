#include "autoservices/UpdateGoodsListTimeDlg.h"

#include "autoservices/AutoServicesHost.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"

BEGIN_MESSAGE_MAP(CUpdateGoodsListTimeDlg, CUpdateGoodsListTimeBaseDlg)
  ON_BN_CLICKED(IDC_LISTTIME_UPLOAD, OnUpload)
END_MESSAGE_MAP()

void CUpdateGoodsListTimeDlg::PlaceItem(CGoodsInfo& record) {
  IAutoServicesHost* host = GetAutoServicesHost();
  CLocalDB* db = host ? host->LocalDB() : nullptr;
  if (!db) return;
  // Local states keep their table; every marketplace state writes the marketplace items.
  const int kind = static_cast<unsigned>(GetItemState()) < 16u ? GetItemState() : 16;
  db->UpdateItemColumnsAndNotify("approve_status,list_time", kind, &record, 0);
}

void CUpdateGoodsListTimeDlg::OnPlanApplied() {
  m_bSaved = 1;
  if (CWnd* upload = GetDlgItem(IDC_LISTTIME_UPLOAD)) upload->EnableWindow(TRUE);
}

void CUpdateGoodsListTimeDlg::OnUpload() {
  if (CWnd* upload = GetDlgItem(IDC_LISTTIME_UPLOAD)) upload->EnableWindow(FALSE);
  if (IAutoServicesHost* host = GetAutoServicesHost()) host->StartTimedListingTask(GetItems());
}

void CUpdateGoodsListTimeDlg::OnCancel() {
  IAutoServicesHost* host = GetAutoServicesHost();
  HWND goodsFrame = host ? host->GoodsFrameWnd() : nullptr;
  if (m_bSaved && goodsFrame) ::SendMessage(goodsFrame, WM_GOODS_RELOAD_VIEWS, 4080, 0);
  CUpdateGoodsListTimeBaseDlg::OnCancel();
}

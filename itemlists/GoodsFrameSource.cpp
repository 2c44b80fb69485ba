// The item-list frame's commands that work in full on the user-interface thread behind a
// progress window: the quality scores of the checked items (32071) and their upstream
// information, declared (32073 and the upload rule) or shown (32075).
#include "itemlists/GoodsFrame.h"

#include "foundation/UrlCoding.h"
#include "foundation/XmlTree.h"
#include "foundation/windows/ProgressFrame.h"
#include "itemlists/BatchGoodsReportRecord.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/GoodsReportFrame.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/ReportRecordItems.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

#include <cstdlib>

namespace {

// Scores as Windows colours (0x00BBGGRR).
COLORREF ScoreColour(int score) {
  if (score >= 85) return 0x00FF00;
  if (score < 20) return 0x0000FF;
  return 0x3F85CD;
}

// A text value as an SQL string literal: single quotes doubled.
CString SqlText(const CString& text) {
  // Works on a copy and adds the outer quotes itself, so it's becomes 'it''s' and an empty text
  // becomes ''. Callers must not put further quotes round the result.
  CString quoted = text;
  quoted.Replace("'", "''");
  return "'" + quoted + "'";
}

// Takes null as well as a frame whose window is already gone, so callers need no test of their
// own. The pointer must not be used after this call.
void CloseProgress(CProgressFrame* progress) {
  if (progress && progress->GetSafeHwnd()) progress->DestroyWindow();
}

}  // namespace

// ---- quality scores ------------------------------------------------------------------------------

void CGoodsFrame::OnDownloadQualityScores() {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!TakeCheckedItems(keys, view, "请勾选需要下载质量分的记录")) return;
  DownloadQualityScores(keys, m_pReportFrame ? m_pReportFrame->GetCurrentReport() : nullptr);
}

// Groups of ten ids; the progress follows the keys sent.
void CGoodsFrame::DownloadQualityScores(const CArray<CGoodsNumIID>& keys, CGoodsReportCtrl* report) {
  CProgressFrame* progress = ShowProgressFrame("下载勾选的宝贝质量分", this);
  const int count = int(keys.GetSize());
  if (progress) {
    progress->SetRange(0, count);
    progress->SetStep(1);
    progress->SetPos(0);
  }
  // The event belongs to the progress frame, so the frame has to stay until the last group has
  // come back; CloseProgress therefore comes at the end.
  HANDLE cancel = progress ? progress->m_hCancelEvent : nullptr;
  CString ids;
  int inGroup = 0;
  for (int i = 0; i < count; ++i) {
    if (!ids.IsEmpty()) ids += ",";
    ids += keys[i].ToString();
    // The group goes out with its tenth id, and both accumulators start again. With 23 keys the
    // loop sends at i = 9 and i = 19, and the three ids left over are sent after it; a multiple of
    // ten leaves nothing over.
    if (++inGroup == 10) {
      ApplyQualityScores(ids, cancel, report);
      if (progress) progress->SetPos(i + 10);
      ids.Empty();
      inGroup = 0;
    }
  }
  if (!ids.IsEmpty()) ApplyQualityScores(ids, cancel, report);
  if (progress) progress->SetPos(count);
  CloseProgress(progress);
}

// A failed group leaves its rows as they were, without a message.
DWORD CGoodsFrame::ApplyQualityScores(const char* ids, HANDLE cancel, CGoodsReportCtrl* report) {
  IItemListsHost* host = GetItemListsHost();
  if (!host) return 0x80000000;
  tag_XMLElement* root = nullptr;
  DWORD code = host->GetItemDiagnoseList(ids, cancel, &root);
  if (code != 0) {
    // On an error code no CXMLElement has taken charge of the tree yet, so it is freed by hand
    // here.
    FreeXmlNodePtr(root);
    return code;
  }
  CXMLElement reply(root);
  // Hands the tree to reply, which frees it when the method ends. The elements and the id and
  // score pointers below lead into that tree and must not outlive reply.
  reply.SetDestroyFlag(1);
  CXMLElement result = reply.GetEnum("result", 0, 15);
  if (!result.IsValid() || !report) return code;
  // From here to EndUpdate the loop skips an entry only through continue; a return in between
  // would leave the report's update open.
  report->BeginUpdate();
  for (CXMLElement entry = result.GetFirstChild(); entry.IsValid(); entry = entry.GetNextSib()) {
    const char* id = entry.GetEnumValue("item_id", 2);
    const char* score = entry.GetEnumValue("quality_score", 2);
    if (!id || !score) continue;
    CGoodsNumIID key;
    key.SetFromString(id);
    CBatchGoodsReportRecord* row = report->FindRecord(key);
    if (!row) continue;
    // atoi gives 0 for text that does not start with a number, and ScoreColour shows that in red.
    const int value = atoi(score);
    row->GetFaceCell()->SetScore(value);
    row->GetFaceCell()->SetTextColor(ScoreColour(value));
  }
  report->EndUpdate();
  return code;
}

// ---- upstream information ------------------------------------------------------------------------

void CGoodsFrame::OnCommandSetSourceInfo() {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!TakeCheckedItems(keys, view, "请勾选需要配置上游商品信息的记录")) return;
  OnSetSourceInfo(keys);
}

// Every declaration adds a row per key; the newest row of an item is the one that counts.
int CGoodsFrame::OnSetSourceInfo(const CArray<CGoodsNumIID>& keys) {
  IItemListsHost* host = GetItemListsHost();
  CItemSourceInfo source;
  // One dialog answer serves all the keys. A missing host, a cancelled dialog or an empty list
  // returns 0 before anything is written.
  if (!host || host->RunItemSourceDlg(this, source) != IDOK) return 0;
  const int count = int(keys.GetSize());
  if (count == 0) return 0;
  CLocalDB* db = GetStoreLocalDB();
  CProgressFrame* progress = ShowProgressFrame("修改宝贝上游商品信息", this);
  if (progress) {
    progress->SetRange(0, count);
    progress->SetStep(1);
  }
  // The statements gather in one string and run as one transaction per 100 keys, which spares
  // SQLite a commit for each row: 250 keys make batches of 100, 100 and 50.
  CString sql = "begin transaction;";
  int pending = 0;
  for (int i = 0; i < count; ++i) {
    CString statement;
    // SqlText brings its own quotes, so its places are a bare %s while the numbers are quoted in
    // the format. GetString hands the variable arguments a plain pointer, and the temporary
    // strings behind it live until the statement ends.
    statement.Format(
        "insert into items_source(num_iid,item_id,item_highest_price,item_lowest_price,shop_id,type,item_url) "
        "values (%s,%s,'%d','%d',%s,%s,%s);",
        SqlText(keys[i].ToString()).GetString(), SqlText(source.item_id).GetString(), source.item_highest_price,
        source.item_lowest_price, SqlText(source.shop_id).GetString(), SqlText(source.type).GetString(),
        SqlText(source.item_url).GetString());
    sql += statement;
    if (progress) progress->StepIt();
    if (++pending == 100) {
      sql += "commit;";
      if (db) db->UserExecDML(sql);
      sql = "begin transaction;";
      pending = 0;
    }
  }
  // Closes the transaction begun last. After an exact multiple of 100 keys it holds no insert, but
  // begin and commit stay paired.
  sql += "commit;";
  if (db) db->UserExecDML(sql);
  CloseProgress(progress);
  return 1;
}

// The stored values are plain text: each is escaped into the table.
void CGoodsFrame::OnShowSourceInfo() {
  CArray<CGoodsNumIID> keys;
  int view = 0;
  if (!TakeCheckedItems(keys, view, "请勾选需要查看宝贝上游信息的记录")) return;
  const int count = int(keys.GetSize());
  CProgressFrame* progress = ShowProgressFrame("查看宝贝上游信息", this);
  if (progress) progress->SetRange(0, count);
  CString html =
      "<style>.font{font-size:14px}</style><table class=\"font\" width=\"92%\" border=\"1\" cellspacing=\"0\" "
      "cellpadding=\"0\" align=\"center\">"
      "<tr><td>宝贝ID</td><td>上游商品ID</td><td>上游商品最高价(分)</td><td>上游商品最低价(分)</td>"
      "<td>上游商品店铺ID</td><td>上游商品来源</td><td>上游商品URL</td></tr>";
  CLocalDB* db = GetStoreLocalDB();
  for (int i = 0; i < count; ++i) {
    CString numIid = keys[i].ToString();
    html += "<tr><td>" + HtmlEntityEncode(numIid) + "</td>";
    CItemSourceInfo source;
    if (!db || !db->GetItemSource(numIid, &source)) {
      // Six columns follow the item id, so this single cell spans them and the row keeps the width
      // of the table.
      html += "<td colspan=6>没有配置上游信息</td>";
    } else {
      CString prices;
      prices.Format("<td>%d</td><td>%d</td>", source.item_highest_price, source.item_lowest_price);
      html += "<td>" + HtmlEntityEncode(source.item_id) + "</td>" + prices + "<td>" + HtmlEntityEncode(source.shop_id) +
              "</td><td>" + HtmlEntityEncode(source.type) + "</td><td>" + HtmlEntityEncode(source.item_url) + "</td>";
    }
    html += "</tr>";
    if (progress) progress->SetPos(i + 1);
  }
  html += "</table>";
  CloseProgress(progress);
  auto* browse = static_cast<CHtmlBrowse*>(CHtmlBrowse::CreateObject());
  if (!browse) return;
  if (!browse->Create(nullptr, "", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), this)) return;
  browse->SetWrapHtml(1);
  browse->SetHtml(html);
  browse->CenterWindow();
  browse->ShowWindow(SW_SHOW);
  // Only the window handle is kept: the user may close the window at any time, and a handle can
  // still be checked then.
  m_hSourceInfoWnd = browse->GetSafeHwnd();
}

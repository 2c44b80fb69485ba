/*
 * Runs a dialog that turns one prototype item and a list of titles into staged database rows and
 * then starts an upload task for them. The list box itself holds the titles, and the import, add,
 * delete and clear handlers change it directly. OnStart resolves the prototype number, makes sure
 * the item is in the local store, rewrites the title table, stages the pictures when needed and
 * hands the new row ids to the service. Staging comes before the task is started.
 */
#include "publishing/PlugLieBianDlg.h"

#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "foundation/Tokenizer.h"
#include "foundation/UrlCoding.h"
#include "platform/ui/FileDialog.h"
#include "publishing/PublishingHost.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/UserSqlParams.h"

namespace {

const DWORD kPlugLieBianButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
// The label has id -1 because no code addresses it. The help text is empty here and is filled in
// by OnInitDialog. The list box has no LBS_SORT, so titles keep the order in which they were
// added.
const DialogItemTemplate kPlugLieBianDlgItems[] = {
    {"Static", "输入原形宝贝网址或编号:", -1, 7, 9, 90, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", IDC_PLUGLIEBIAN_PROTOTYPE, 98, 7, 212, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"ListBox", "", IDC_PLUGLIEBIAN_TITLES, 7, 26, 240, 150, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "导入标题文件", IDC_PLUGLIEBIAN_IMPORT, 254, 26, 56, 15, kPlugLieBianButton, 0},
    {"Button", "清空标题列表", IDC_PLUGLIEBIAN_CLEAR, 254, 45, 56, 15, kPlugLieBianButton, 0},
    {"Button", "删除当前标题", IDC_PLUGLIEBIAN_DELETE, 254, 64, 56, 15, kPlugLieBianButton, 0},
    {"Edit", "", IDC_PLUGLIEBIAN_NEW_TITLE, 7, 182, 240, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "添加", IDC_PLUGLIEBIAN_ADD, 254, 181, 56, 15, kPlugLieBianButton, 0},
    {"Static", "", IDC_PLUGLIEBIAN_HELP, 7, 201, 240, 30, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "开始执行", IDOK, 254, 214, 56, 16, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kPlugLieBianDlgTemplate = {
    IDD_PLUGLIEBIANDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 317, 237,
    "宝贝裂变", "MS Shell Dlg", 9, kPlugLieBianDlgItems, sizeof kPlugLieBianDlgItems / sizeof kPlugLieBianDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kPlugLieBianDlgTemplate);

const char kPlugLieBianHelp[] =
    "每个标题生成一个新宝贝：新宝贝复制原形宝贝的全部信息和图片，只有标题不同。标题文件一行一个标题。";
const char kPlugLieBianBadAddress[] =
    "输入的宝贝网址不正确，请输入正确的宝贝网址，例如：\r\nhttps://item.taobao.com/item.htm?id=宝贝编号";
// The on-sale items' band of the local store.
const int kPlugLieBianOnsale = 0x2000;

// Empty text counts as invalid, so an address that yields no number is refused along with one that
// yields other characters.
bool PlugLieBianDigitsOnly(const CString& text) {
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPlugLieBianDlg, CDialog)
  ON_BN_CLICKED(IDC_PLUGLIEBIAN_IMPORT, OnImportTitleFile)
  ON_BN_CLICKED(IDC_PLUGLIEBIAN_CLEAR, OnClearTitles)
  ON_BN_CLICKED(IDC_PLUGLIEBIAN_ADD, OnAddTitle)
  ON_BN_CLICKED(IDC_PLUGLIEBIAN_DELETE, OnDeleteTitle)
END_MESSAGE_MAP()

CPlugLieBianDlg::CPlugLieBianDlg(CWnd* pParent) : CDialog(IDD_PLUGLIEBIANDLG, pParent) {}

BOOL CPlugLieBianDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Binds m_titles to the list box created from the template. The title handlers and OnStart work
  // through it, so this must come before any of them runs.
  m_titles.SubclassDlgItem(IDC_PLUGLIEBIAN_TITLES, this);
  SetDlgItemText(IDC_PLUGLIEBIAN_HELP, kPlugLieBianHelp);
  return TRUE;
}

// Every refusal: a box without caption, and the dialog stays open.
void CPlugLieBianDlg::Refuse(const char* text) { MessageBox(text, "", MB_OK); }

CString CPlugLieBianDlg::ParsePrototypeItemId() {
  CString text;
  GetDlgItemText(IDC_PLUGLIEBIAN_PROTOTYPE, text);
  if (text.IsEmpty()) {
    Refuse("输入原形宝贝网址或编号");
    return CString();
  }
  // A typed number goes into SQL and requests: decimal digits only.
  CString number = text.Find("http://") < 0 && text.Find("https://") < 0 ? text : GetNumIIDFromUrl(text);
  if (!PlugLieBianDigitsOnly(number)) {
    Refuse(kPlugLieBianBadAddress);
    return CString();
  }
  return number;
}

void CPlugLieBianDlg::OnImportTitleFile() {
  CFileDialog open(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "所有文件(*.*)|*.*||", this);
  open.m_ofn.lpstrTitle = "读取裂变标题文件";
  if (open.DoModal() != IDOK) return;
  CString text = ReadTextFileAsAnsi(open.GetPathName());
  // Line ends and tabs become semicolons so that one parse splits them all. A Windows line end
  // leaves two in a row, "A;;B", and the loop below skips empty fields.
  text.Replace('\r', ';');
  text.Replace('\n', ';');
  text.Replace('\t', ';');
  CStringParser parser;
  int count = parser.Parse(text, g_semicolonFormat);
  for (int i = 0; i < count; ++i) {
    const char* title = parser.GetField(i);
    if (title && *title) m_titles.AddString(title);
  }
}

void CPlugLieBianDlg::OnAddTitle() {
  CString title;
  GetDlgItemText(IDC_PLUGLIEBIAN_NEW_TITLE, title);
  if (title.IsEmpty()) {
    Refuse("请输入添加的标题内容");
    return;
  }
  m_titles.AddString(title);
}

void CPlugLieBianDlg::OnDeleteTitle() {
  // GetCurSel gives a negative value when nothing is selected, which must not reach DeleteString
  // as an unsigned index.
  int selected = m_titles.GetCurSel();
  if (selected < 0) {
    Refuse("请选择要删除的标题");
    return;
  }
  m_titles.DeleteString(UINT(selected));
}

void CPlugLieBianDlg::OnClearTitles() { m_titles.ResetContent(); }

// Each refusal comes before the first delete, so a refused start leaves both staging tables as
// they were.
void CPlugLieBianDlg::OnStart() {
  CString prototype = ParsePrototypeItemId();
  if (prototype.IsEmpty()) return;
  if (m_titles.GetCount() <= 0) {
    Refuse("请导入或者添加用于裂变的宝贝标题");
    return;
  }
  IPublishingHost& host = GetPublishingHost();
  CLocalDB* db = host.LocalDB();
  CTBService* service = host.Service();
  if (!db) return;
  CGoodsNumIID number;
  number.SetFromString(prototype);
  CGoodsInfo stored;
  bool stage = true;
  if (db->GetItem(number, kPlugLieBianOnsale, &stored)) {
    // A stored prototype may already have its pictures staged from an earlier start. A count such
    // as "3" makes stage false and those rows are kept; "0" or no result row makes it true. A
    // prototype that has to be fetched keeps stage true and is staged afresh.
    std::vector<UserSqlRow> staged =
        UserQueryWithParams(db, "select count(*) from plugliebianitemimgstmp where num_iid=?1;", {prototype});
    stage = staged.empty() || atoi(staged[0][0]) == 0;
  } else {
    // The fetch's own result is the reply's code (0 for a stored reply); what counts is that
    // the prototype is stored now.
    if (service) service->GetItemsSellerListQueued(prototype, 0x1000000, 1, 0, 1, 2, nullptr, 1);
    if (!service || !db->GetItem(number, kPlugLieBianOnsale, &stored)) {
      Refuse("网上读取宝贝信息失败，请先将用于裂变的宝贝下载到本地");
      return;
    }
  }
  CPictureCategoryChoice category;
  if (stage) {
    // The delete has no condition, so the pictures of a previous prototype go too and the table
    // holds one prototype at a time.
    db->UserExecDML("delete from plugliebianitemimgstmp;");
    // Asked as every picture upload asks; nothing here uses the choice.
    host.SelectPictureCategory(category);
  }
  // Titles, unlike pictures, are replaced on each start, so the table holds only rows of the
  // current list.
  db->UserExecDML("delete from plugliebianitemstmp;");
  CArray<CGoodsNumIID> rows;
  for (int i = 0; i < m_titles.GetCount(); ++i) {
    CString title;
    m_titles.GetText(i, title);
    if (title.IsEmpty()) continue;
    // The title is stored as Base64. A title whose insert fails is skipped and adds no id to rows,
    // while the others go on.
    if (UserExecWithParams(db, "insert into plugliebianitemstmp(num_iid,title) values (?1,?2);",
                           {prototype, Base64EncodeString(title)}) <= 0)
      continue;
    // The id must be read right after its own insert, before the next one changes it. These are
    // row ids of the staging table carried in CGoodsNumIID, not item numbers.
    rows.Add(CGoodsNumIID(db->UserLastRowId()));
  }
  if (stage) StagePrototypeImages(category.id, prototype);
  if (service) service->StartFissionUploadTask(rows);
  EndDialog(IDOK);
}

// Copies the prototype's picture list as type "0" and its property pictures as type "1", and
// returns how many rows were inserted. A picture whose insert fails is left out of the count and
// does not stop the rest. Without a database or a prototype the result is 0.
int CPlugLieBianDlg::StagePrototypeImages(const char*, const char* prototype) {
  CLocalDB* db = GetPublishingHost().LocalDB();
  if (!db || !prototype) return 0;
  const char* insert =
      "insert into plugliebianitemimgstmp(num_iid,type,url,position,properties,picid) values (?1,?2,?3,?4,?5,?6);";
  int staged = 0;
  for (const UserSqlRow& row :
       UserQueryWithParams(db, "select id,filepath,position,url from itemimg where num_iid=?1;", {prototype})) {
    // The stored url is what GetImagePathFromUrl makes of the picture's url, row[3] here, and the
    // picture's own id goes into picid. List pictures belong to no property, so properties is
    // empty.
    if (UserExecWithParams(db, insert, {prototype, "0", GetImagePathFromUrl(row[3]), row[2], "", row[0]}) > 0)
      ++staged;
  }
  for (const UserSqlRow& row : UserQueryWithParams(
           db, "select id,filepath,position,properties,url from itempropimg where num_iid=?1;", {prototype})) {
    // An empty position is stored as "0", while a value such as "2" is kept. The extra properties
    // column in this query moves url to row[4], so the indexes must follow the select list.
    CString position = row[2].IsEmpty() ? CString("0") : row[2];
    if (UserExecWithParams(db, insert, {prototype, "1", GetImagePathFromUrl(row[4]), position, row[3], row[0]}) > 0)
      ++staged;
  }
  return staged;
}

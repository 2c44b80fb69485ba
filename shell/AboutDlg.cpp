/*
 * Shows the about box and gathers the text in it. The dialog template is registered under the id
 * that the constructor passes to CDialog. When the box opens, OnInitDialog takes the version, MD5,
 * build id and application number from the application object, lets IdentityText lay them out with
 * ReleaseDate formatting the build id, and then turns two static controls into links.
 * GetFileVersionString stands apart: it needs only a path and no dialog.
 */
#include "shell/AboutDlg.h"

#include <string>
#include <vector>

#include "platform/ui/VersionInfo.h"
#include "shell/MerchoraApp.h"

namespace {

const DialogItemTemplate kAboutItems[] = {
    {"Static", "版本：", IDC_ABOUT_IDENTITY, 38, 10, 202, 51, SS_LEFT | WS_VISIBLE, 0},
    {"Static", "软件下载地址", IDC_ABOUT_HOME_LINK, 38, 68, 202, 10, SS_LEFT | SS_NOTIFY | WS_VISIBLE, 0},
    {"Static", "软件网页", IDC_ABOUT_HELP_LINK, 38, 84, 202, 10, SS_LEFT | SS_NOTIFY | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 191, 119, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
// The item count comes from the array's size, so a control added to kAboutItems is counted without
// a second edit.
const DialogTemplate kAboutTemplate = {
    IDD_ABOUTBOX, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 248, 140,
    "关于　Zarvik网店管理软件", "MS Shell Dlg", 8, kAboutItems,
    static_cast<int>(sizeof(kAboutItems) / sizeof(kAboutItems[0]))};
REGISTER_DIALOG_TEMPLATE(kAboutTemplate);

}  // namespace

CString GetFileVersionString(const char* path) {
  DWORD handle = 0;
  DWORD size = ::GetFileVersionInfoSize(path, &handle);
  if (size == 0) return CString();
  std::vector<char> block(size + 1);
  if (!::GetFileVersionInfo(path, handle, size, block.data())) return CString();
  struct Translation {
    WORD language, codePage;
  };
  Translation* pairs = nullptr;
  UINT bytes = 0;
  if (!::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&pairs), &bytes))
    return CString();
  CString joined;
  for (UINT i = 0; i < bytes / sizeof(Translation); ++i) {
    CString query;
    // The string's key is eight hex digits, language then code page: 0x0804 and 1200 give
    // \StringFileInfo\080404b0\FileVersion. A pair without that string adds nothing, and several
    // strings are joined with no separator.
    query.Format("\\StringFileInfo\\%04x%04x\\FileVersion", pairs[i].language, pairs[i].codePage);
    char* value = nullptr;
    UINT length = 0;
    if (::VerQueryValue(block.data(), query, reinterpret_cast<LPVOID*>(&value), &length) && value)
      joined += value;
  }
  return joined;
}

CAboutDlg::CAboutDlg(CMerchoraApp& app, CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent), m_app(app) {}

CString CAboutDlg::ReleaseDate(const CString& buildId) {
  // From the end towards the start, so that each position counts the build id's digits.
  std::string date = buildId.GetString();
  const std::pair<size_t, const char*> inserts[] = {{14, " "}, {12, ":"}, {10, ":"}, {8, " "}, {6, "-"}, {4, "-"}};
  // A shorter id gets only the separators that fit: "20250913" skips 14, 12 and 10 and becomes
  // "2025-09-13 " with a trailing space, while an empty id stays empty.
  for (const auto& [at, text] : inserts)
    if (at <= date.size()) date.insert(at, text);
  return date.c_str();
}

CString CAboutDlg::IdentityText(const CString& version, const CString& md5, const CString& buildId,
                                const CString& appKey) {
  return CString("Zarvik网店管理软件") + "\r\n" + "版本:" + version + " " + "\r\n" + "文件md5:" + md5 + "\r\n" +
         "发布日期:" + ReleaseDate(buildId) + "\r\n" + "应用内部号:" + appKey;
}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  GetDlgItem(IDC_ABOUT_IDENTITY)->SetWindowText(
                 IdentityText(m_app.GetVersionText(), m_app.GetProgramFileMd5(), m_app.m_buildId, m_app.m_appKey));
  m_homeLink.SubclassDlgItem(IDC_ABOUT_HOME_LINK, this);
  // The visible text has a label before the address, so the link target is set separately to the
  // bare address.
  m_homeLink.SetWindowText(CString("软件网址 ") + m_app.m_homeAddress);
  m_homeLink.SetURL(m_app.m_homeAddress);
  m_homeLink.SetTipText("Zarvik网店管理软件网址");
  m_helpLink.SubclassDlgItem(IDC_ABOUT_HELP_LINK, this);
  m_helpLink.SetWindowText(CString("软件帮派 ") + m_app.m_helpAddress);
  m_helpLink.SetURL(m_app.m_helpAddress);
  m_helpLink.SetTipText("Zarvik网店管理软件帮派");
  return TRUE;
}

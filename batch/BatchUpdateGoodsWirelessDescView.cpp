/*
 * Edits the wireless description of the loaded items, a <wapDesc> text of txt and img blocks. A
 * button handler, after asking for an argument where one is needed, stores it in m_strArgument and
 * runs a callback over the items. Most callbacks read the text into a block list, drop or append
 * blocks and write the list back; clearing and replacing work on the whole text. A callback
 * returns 0 when it leaves the item alone, and a text that does not parse is not rewritten by the
 * block edits.
 */
#include "batch/BatchUpdateGoodsWirelessDescView.h"

#include <string>
#include <vector>

#include "batch/BatchUpdateGoodsFrame.h"
#include "foundation/XmlTree.h"
#include "itemeditor/SellerPictures.h"
#include "pictures/MoveImagesOfGoodsDescWorkProcDlg.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/WapDescReader.h"
#include "store/GoodsInfo.h"

namespace {

using WirelessView = CBatchUpdateGoodsWirelessDescView;
constexpr DWORD kWirelessButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;

// Dialog 289: push buttons only, 122 x 20 each.
const DialogItemTemplate kWirelessDescItems[] = {
    {"Button", "清空无线描述内容", WirelessView::kClear, 20, 14, 122, 20, kWirelessButton, 0},
    {"Button", "删除描述中包含的所有文本内容", WirelessView::kRemoveTexts, 20, 42, 122, 20, kWirelessButton, 0},
    {"Button", "删除描述中包含的所有图片", WirelessView::kRemovePictures, 20, 68, 122, 20, kWirelessButton, 0},
    {"Button", "删除一张图片", WirelessView::kRemovePicture, 20, 93, 122, 20, kWirelessButton, 0},
    {"Button", "添加宝贝主图1到无线描述", WirelessView::kAddMainPicture, 20, 136, 122, 20, kWirelessButton, 0},
    {"Button", "删除无线描述中宝贝主图1", WirelessView::kRemoveMainPicture, 20, 159, 122, 20, kWirelessButton, 0},
    {"Button", "添加一张本地图片", WirelessView::kAddLocalPicture, 198, 14, 122, 20, kWirelessButton, 0},
    {"Button", "添加一张网络图片", WirelessView::kAddWebPicture, 198, 42, 122, 20, kWirelessButton, 0},
    {"Button", "替换无线描述为新内容", WirelessView::kReplace, 198, 90, 122, 20, kWirelessButton, 0},
};

const DialogTemplate kWirelessDescTemplate = {
    IDD_BATCH_UPDATE_GOODS_WIRELESS_DESC, WS_CHILD | DS_SETFONT, 0, 0, 0, 377, 199, nullptr, "MS Shell Dlg", 8,
    kWirelessDescItems, static_cast<int>(sizeof(kWirelessDescItems) / sizeof(kWirelessDescItems[0]))};
REGISTER_DIALOG_TEMPLATE(kWirelessDescTemplate);

// The blocks with a text of a <wapDesc> text, in order; `parsed` is false when the text does
// not read as one (damaged, or of another format).
struct WirelessDescBlocks {
  // Tells an unreadable text from a readable one without blocks. Both give an empty list, but just
  // the readable one may be written back.
  bool parsed = false;
  std::vector<TopSchema::WapDescBlock> blocks;
};

// Parses twice: the first pass merely tests whether the text reads as a tree, and ReadWapDesc then
// delivers the blocks. Blocks with an empty text are left out, so they vanish from the description
// once an edit writes it back.
WirelessDescBlocks ReadWirelessDescBlocks(const CString& wapDesc) {
  WirelessDescBlocks read;
  tag_XMLElement* tree = nullptr;
  read.parsed = TopSchema::ParseWapDescTree(wapDesc, &tree) != nullptr;
  // The tree is released on success and failure alike, and before the early return. Just the yes
  // or no of the parse is kept.
  FreeXmlNodePtr(tree);
  if (!read.parsed) return read;
  for (TopSchema::WapDescBlock& block : TopSchema::ReadWapDesc(wapDesc))
    if (!block.text.empty()) read.blocks.push_back(std::move(block));
  return read;
}

// The blocks written back, each text escaped once.
CString WriteWirelessDescBlocks(const std::vector<TopSchema::WapDescBlock>& blocks) {
  // An empty list still gives the frame <wapDesc></wapDesc>, so a caller that wants an empty text
  // must handle that case itself.
  CString out = "<wapDesc>";
  for (const TopSchema::WapDescBlock& block : blocks)
    out += TBGoodsDescImageManage::WapDescElement(block.picture ? "img" : "txt", block.text.c_str());
  out += "</wapDesc>";
  return out;
}

// Drops the blocks the test picks; FALSE (nothing changed) when none was dropped or the text
// does not read. An empty result becomes the empty text when `emptyWhenNone`.
template <class Drop>
BOOL DropWirelessDescBlocks(CGoodsInfo* goods, bool emptyWhenNone, Drop drop) {
  WirelessDescBlocks read = ReadWirelessDescBlocks(goods->wireless_desc);
  if (!read.parsed) return FALSE;
  std::vector<TopSchema::WapDescBlock> kept;
  bool dropped = false;
  for (const TopSchema::WapDescBlock& block : read.blocks) {
    if (drop(block))
      dropped = true;
    else
      kept.push_back(block);
  }
  // Without this return, an item with nothing to drop would be rewritten and reported as changed.
  if (!dropped) return FALSE;
  // When the last block is dropped, emptyWhenNone decides between an empty text and the bare frame
  // <wapDesc></wapDesc>. If any block is kept, the flag has no effect.
  goods->wireless_desc = kept.empty() && emptyWhenNone ? CString() : WriteWirelessDescBlocks(kept);
  return TRUE;
}

// Drops every img block whose text equals the picture exactly, so repeated copies go together,
// while a path that differs in case stays. Passing false leaves the bare frame when the last block
// goes.
BOOL RemoveWirelessDescPictureText(CGoodsInfo* goods, const CString& picture) {
  const std::string text = picture.GetString();
  return DropWirelessDescBlocks(goods, false, [&](const TopSchema::WapDescBlock& b) {
    return b.picture && b.text == text;
  });
}

// Appends the picture unless an img block holds it already. An empty text gets a new one; a
// text that does not read is left as it is, so nothing of a damaged or foreign description is
// lost.
BOOL AddWirelessDescPictureText(CGoodsInfo* goods, const CString& picture) {
  const TopSchema::WapDescBlock added{true, picture.GetString()};
  // The empty text is handled before parsing so that a new description can be started. For a text
  // that fails to parse, the function returns FALSE instead.
  if (goods->wireless_desc.IsEmpty()) {
    goods->wireless_desc = WriteWirelessDescBlocks({added});
    return TRUE;
  }
  WirelessDescBlocks read = ReadWirelessDescBlocks(goods->wireless_desc);
  if (!read.parsed) return FALSE;
  // The duplicate check makes a repeated run harmless: the second one finds the picture and
  // changes nothing. A txt block with the same text does not count.
  for (const TopSchema::WapDescBlock& block : read.blocks)
    if (block.picture && block.text == added.text) return FALSE;
  read.blocks.push_back(added);
  goods->wireless_desc = WriteWirelessDescBlocks(read.blocks);
  return TRUE;
}

// The cast relies on ApplyToAll passing this view as the argument. The reference points into the
// view, so nothing is copied per item.
const CString& WirelessArgument(void* view) { return static_cast<WirelessView*>(view)->m_strArgument; }

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsWirelessDescView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsWirelessDescView, CFormView)
  ON_BN_CLICKED(kClear, OnClear)
  ON_BN_CLICKED(kRemoveTexts, OnRemoveTexts)
  ON_BN_CLICKED(kRemovePictures, OnRemovePictures)
  ON_BN_CLICKED(kRemovePicture, OnRemovePicture)
  ON_BN_CLICKED(kAddMainPicture, OnAddMainPicture)
  ON_BN_CLICKED(kRemoveMainPicture, OnRemoveMainPicture)
  ON_BN_CLICKED(kAddLocalPicture, OnAddLocalPicture)
  ON_BN_CLICKED(kAddWebPicture, OnAddWebPicture)
  ON_BN_CLICKED(kReplace, OnReplace)
END_MESSAGE_MAP()

CBatchUpdateGoodsWirelessDescView::CBatchUpdateGoodsWirelessDescView()
    : CFormView(IDD_BATCH_UPDATE_GOODS_WIRELESS_DESC) {}
CBatchUpdateGoodsWirelessDescView::~CBatchUpdateGoodsWirelessDescView() = default;

// Does nothing until the view has been given its batch editor.
void CBatchUpdateGoodsWirelessDescView::ApplyToAll(int (*callback)(CGoodsInfo*, void*)) {
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(callback, this);
}

// Asks for one line of input and returns TRUE just for a confirmed, non-empty text. The caller
// must not use the input after FALSE.
BOOL CBatchUpdateGoodsWirelessDescView::AskArgument(LPCSTR title, LPCSTR text, CString& input) {
  CXTPTaskDialog dialog(this);
  dialog.SetWindowTitle(title);
  dialog.SetContent(text);
  dialog.SetWidth(400, TRUE);
  dialog.ShowInputBox();
  dialog.AddButton("确定", kOk);
  dialog.AddButton("取消", kCancel);
  // Any result other than kOk, such as closing the dialog, counts as a cancel and shows no
  // message.
  if (dialog.DoModal() != kOk) return FALSE;
  input = dialog.GetInputBoxText();
  if (input.IsEmpty()) {
    AfxMessageBox("请输入有效信息", MB_OK);
    return FALSE;
  }
  return TRUE;
}

void CBatchUpdateGoodsWirelessDescView::OnClear() { ApplyToAll(ClearWirelessDesc); }
void CBatchUpdateGoodsWirelessDescView::OnRemoveTexts() { ApplyToAll(RemoveWirelessDescTexts); }
void CBatchUpdateGoodsWirelessDescView::OnRemovePictures() { ApplyToAll(RemoveWirelessDescPictures); }
void CBatchUpdateGoodsWirelessDescView::OnAddMainPicture() { ApplyToAll(AddWirelessDescMainPicture); }
void CBatchUpdateGoodsWirelessDescView::OnRemoveMainPicture() { ApplyToAll(RemoveWirelessDescMainPicture); }

void CBatchUpdateGoodsWirelessDescView::OnRemovePicture() {
  CString input;
  if (!AskArgument("删除描述中的图片链接", "请输入需要删除的图片链接，网络图片全路径，支持本地文件绝对路径", input)) return;
  // Stored after the prompt has succeeded and before the run, because the callback fetches its
  // argument from the view. A cancelled prompt keeps the earlier argument.
  m_strArgument = input;
  ApplyToAll(RemoveWirelessDescPicture);
}

void CBatchUpdateGoodsWirelessDescView::OnAddWebPicture() {
  CString input;
  if (!AskArgument("在描述中添加网络图片", "请输入需要添加的图片链接", input)) return;
  m_strArgument = input;
  ApplyToAll(AddWirelessDescPicture);
}

void CBatchUpdateGoodsWirelessDescView::OnReplace() {
  CString input;
  if (!AskArgument("修改描述为新内容",
                   "请输入新的无线描述内容\r\n（格式为：<wapDesc><txt>文本内容,尽量不要使用文本</txt><img>"
                   "这里填写图片链接或者本地图片文件绝对路径</img></wapDesc>)",
                   input))
    return;
  // The format is checked once here, before any item is touched, because ReplaceWirelessDesc
  // writes the argument without looking at it.
  if (TopSchema::theItemSchemaHelper.HasWapDescContent(input) != 1) {
    AfxMessageBox("输入内容格式不对，请按照范例中格式填写正确的无线描述内容", MB_OK);
    return;
  }
  m_strArgument = input;
  ApplyToAll(ReplaceWirelessDesc);
}

void CBatchUpdateGoodsWirelessDescView::OnAddLocalPicture() {
  CFileDialog dialog(TRUE, nullptr, nullptr, 0,
                     "PNG文件(*.PNG)|*.PNG|JPG文件(*.JPG)|*.JPG|BMP文件(*.BMP)|*.BMP|所有文件(*.*)|*.*||", this);
  dialog.m_ofn.lpstrTitle = "选择图片文件";
  if (dialog.DoModal() != IDOK) return;
  // The descriptions name the copy in the account's picture folders, as the item editor's
  // inserted pictures do: the seller's choice, which an upload takes without asking.
  const CString kept = KeepSellerPicture(m_hWnd, dialog.GetPathName());
  // An empty result means there is no kept copy to name, so no item is changed.
  if (kept.IsEmpty()) return;
  m_strArgument = kept;
  ApplyToAll(AddWirelessDescPicture);
}

int ClearWirelessDesc(CGoodsInfo* goods, void*) {
  // An item that is already empty reports no change.
  if (goods->wireless_desc.IsEmpty()) return 0;
  goods->wireless_desc.Empty();
  return 1;
}

int RemoveWirelessDescTexts(CGoodsInfo* goods, void*) {
  // The test picks the blocks to drop, so txt blocks go and pictures stay in their order. A
  // description of texts alone becomes the empty text, not a bare frame.
  return DropWirelessDescBlocks(goods, true, [](const TopSchema::WapDescBlock& b) { return !b.picture; });
}

int RemoveWirelessDescPictures(CGoodsInfo* goods, void*) {
  // The mirror of the text removal: img blocks go, and a description made of pictures alone ends
  // up empty.
  return DropWirelessDescBlocks(goods, true, [](const TopSchema::WapDescBlock& b) { return b.picture; });
}

// Works on the link typed for this run, which is the same for each item, whereas the main-picture
// callbacks take the item's own pic_path.
int RemoveWirelessDescPicture(CGoodsInfo* goods, void* view) {
  return RemoveWirelessDescPictureText(goods, WirelessArgument(view));
}

int AddWirelessDescPicture(CGoodsInfo* goods, void* view) {
  return AddWirelessDescPictureText(goods, WirelessArgument(view));
}

// The main picture as it stands, an empty one included.
int AddWirelessDescMainPicture(CGoodsInfo* goods, void*) { return AddWirelessDescPictureText(goods, goods->pic_path); }

int RemoveWirelessDescMainPicture(CGoodsInfo* goods, void*) {
  // Without a description or a main picture there is nothing to match, so the parse is skipped.
  if (goods->wireless_desc.IsEmpty() || goods->pic_path.IsEmpty()) return 0;
  return RemoveWirelessDescPictureText(goods, goods->pic_path);
}

// Overwrites whatever was there, including a text that does not parse, and reports a change even
// when old and new are equal.
int ReplaceWirelessDesc(CGoodsInfo* goods, void* view) {
  goods->wireless_desc = WirelessArgument(view);
  return 1;
}

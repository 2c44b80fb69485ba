#pragma once
// The shop frame's launchers of marketplace work: a dialog's choice of online item states
// becomes one task-pane row and one paged walk of the marketplace service per state
// (download, list-only download, delete online), and a whole state band of the local
// database goes to the service worker as a CSV export.

#include "platform/base/String.h"

// Command 32991: downloads the shop's items of the chosen states.
void DownloadShopGoods();
// Command 33126: downloads only the item lists of the chosen states.
void DownloadItemList();
// Command 33119 (CShopManageFrame::DeleteOnlineGoods): deletes the items of the chosen
// states on the marketplace, after a question.
void DeleteOnlineGoods();
// Commands 33135 (band 16, the online warehouse) and 33136 (band 4096, on sale).
void ExportAllGoodsToCsv(int itemStateBand);

// What a state dialog chose, as the launchers read it on OK.
struct COnlineStateChoice {
  int states = 0;       // 0x80, 0x100, 0x200, 0x400, 0x800, 0x2000
  int options = 0;      // download only: 8 every item in full, else the comparing walk's bits
  int pictureMode = 0;  // download only
  int useDates = 0;
  CString keyword, sellerCids, cid, start, end;
};

enum class OnlineStateCommand { Download, ListOnly, Delete };

// The task-row type bits of the online states' rows (one per state; download, list-only and
// delete rows of a state share it). Each row's completion (12934 with its bit) also goes to
// the main window, since the stored items changed.
constexpr DWORD kItemStateRowTypes = 0x400 | 0x800 | 0x1000 | 0x4000 | 0x8000 | 0x10000;

// The launchers' common road once the dialog said OK: (Delete: the question first) a row for
// every chosen state, all or nothing, then one service walk per row. A state whose kind of
// row is already running refuses the whole command with a box and leaves no row behind.
// 1 when the walks were started, 0 when nothing was started.
int RunOnlineStateCommand(OnlineStateCommand command, const COnlineStateChoice& choice);

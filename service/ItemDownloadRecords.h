#pragma once
// The records of the item downloads: the download filter the download dialog fills, the page
// contexts of the item-list walks and the parameter blocks of the detail and picture
// downloads. Every block is the user data of one request on the call road: the sender
// allocates it, the reply callback's frame frees it.

#include <memory>

#include "platform/base/String.h"
#include "service/ItemsDownloadRun.h"
#include "service/TopCallRoad.h"

// What the download dialog chose; every walk copies it into its page context and moves the
// window fields from page to page.
struct CItemsDownloadFilter {
  // 1: refreshed and unchanged items of the comparing walk get edit_state 1; 0: refreshed
  // items get edit_state 2 and unchanged rows are left alone.
  int mark_synced = 1;
  // Nonzero: start_modified and end_modified go with each list request.
  int use_modified_window = 0;
  // 0 no pictures, 1 the main picture, 2 also the further and property pictures.
  int picture_mode = 1;
  CString q;
  CString cid;
  CString seller_cids;
  CString start_modified;
  CString end_modified;
  // The "modified" text of the last item of the latest page that had items.
  CString last_modified;
  // The total of the latest reply that carried one.
  int total_results = 0;
  // Busy replies in a row to the page being asked (0 once a page came).
  int busy_replies = 0;
  // The walk's run, made with its first page and shared by every page and detail request
  // that follows (a filter handed to a new walk carries none).
  std::shared_ptr<CItemsDownloadRun> run;
};

// One list request of a walk. page_size is the size the request asked for (the paging
// compares the reply's total with it).
struct CItemsPageContext : CTopCallbackParam {
  int page_no = 1;
  int item_state = 0;
  CItemsDownloadFilter filter;
  int report_total = 0;
  int page_size = 0;
};

// The detail walk, the list-only walk and the delete walk.
struct CItemsListPageContext : CItemsPageContext {};

// The comparing walk: the dialog's option bits (1 new, 2 changed, 4 unchanged, 0x20 rewrite
// local edits) travel with the page.
struct CItemsStatePageContext : CItemsPageContext {
  int options = 0;
};

// The delist-all and list-all walks: only the window fields of the filter are used.
struct CItemsShelfPageContext : CItemsPageContext {};

// One storing-path detail request. count is the number of items asked for, so that a failed
// request can report each of them.
struct CItemsDetailRequest : CTopCallbackParam {
  int item_state = 0;
  int picture_mode = 0;
  int count = 0;
  std::shared_ptr<CItemsDownloadRun> run;
};

// One queued-path detail request; the item numbers are the block's text.
struct CItemsDetailQueuedRequest : CTopCallbackParam {
  int item_state = 0;
  int insert_new = 0;
  int previous_state = 0;
  int with_desc = 0;
  int picture_mode = 0;
  int run_here = 0;
  int count = 0;
  std::shared_ptr<CItemsDownloadRun> run;
};

// A main-picture download: the item number is the block's text; the local file is kept so
// its digest can be taken once the transfer has put it in place.
struct CItemPictureRequest : CTopCallbackParam {
  int item_state = 0;
  CString local_file;
};

// A further-picture download (kind 2 item picture, 1 property picture); item_state is
// always 16.
struct CItemExtraPictureRequest : CTopCallbackParam {
  int kind = 0;
  CString picture_id;
  int item_state = 16;
  CString local_file;
};

// The derived item_state of a downloaded item when a request asks for 0x1000000: on sale
// 8192, else 256 with a list time later than the marketplace's present time (scheduled),
// 128 with one that has passed (off the shelf) and 512 without (never listed).
int DeriveItemState(const CString& approveStatus, const CString& listTime);

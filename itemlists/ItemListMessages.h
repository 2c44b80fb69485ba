#pragma once
// Window messages and command ids of the item reports.

// From a report's worker to the report, by SendMessage.
#define WM_GOODSREPORT_LOADEND 0x498    // every row was sent: repopulate
#define WM_GOODSREPORT_LOADBEGIN 0x499  // a load starts: remove every record
// wParam the CGoodsInfo of one loaded row; lParam above 1: wParam is an array of that many
// rows, in the order loaded.
#define WM_GOODSREPORT_ROWADDED 0x501
// The worker's other requests to the report, handled on the report's thread in order with
// the rows: wParam one of GoodsReportWorkerCall, lParam its argument.
#define WM_GOODSREPORT_WORKERCALL 0x502

// From the reports to their notify window: wParam a CGoodsNumIID*, lParam the view value.
#define WM_GOODS_OPENDETAIL 0x3332   // double click on an item row
#define WM_GOODS_FOCUSITEM 0x3333    // the focused item row changed

// Commands of the report's context menu and toolbars.
#define ID_REPORT_FIELDCHOOSER 32776
#define ID_REPORT_GROUPBOX 32777
#define ID_REPORT_FILTERDLG 32778
#define ID_REPORT_CHECKSELECTED 32780
#define ID_REPORT_INVERTSELECTED 32781
#define ID_REPORT_COPYCHECKED 32783
#define ID_REPORT_PASTE 32786
#define ID_REPORT_REFRESH 32788
#define ID_REPORT_CHECKALL 32789
#define ID_REPORT_INVERTALL 32790
#define ID_REPORT_OPENPAGE 32792
#define ID_REPORT_COPYLINK 32793
#define ID_REPORT_COPYPICLINK 32794
#define ID_REPORT_UNCHECKALL 32795
#define ID_REPORT_UNCHECKSELECTED 32796
#define ID_REPORT_WEBEDIT 32797
#define ID_REPORT_MOVEDESCPICS 32798
#define ID_REPORT_COPYID 32799
#define ID_REPORT_COPYOUTERID 32800
// Consumed by every item report and passed on to nobody.
#define ID_REPORT_CONSUMED 0xE801

// Dialogs and controls.
#define IDD_REPORT_FIELDCHOOSER 32792
#define IDD_REPORT_FILTERTEXT 32793
#define IDC_FIELDCHOOSER_LIST 32794
#define IDC_FIELDCHOOSER_DEFAULTS 32795
#define IDC_FILTER_EDIT 32795
#define IDC_FILTER_AND 32796
#define IDC_FILTER_OR 32797
#define IDC_FILTER_HINT 32798
#define IDC_REPORT_PROGRESS 1626

// The quality icons: four 16 x 16 pictures on a magenta mask.
#define IDB_REPORT_QUALITY 285

// To the item-list frame (CGoodsFrame), all by SendMessage. The store's notices are
// WM_GOODS_INSERTED, WM_GOODS_UPDATED, WM_GOODS_UPLOAD_ERROR and WM_GOODS_COLUMNS_UPDATED
// (store/GoodsInfo.h).
#define WM_GOODS_RELOAD_VIEWS 0x3337   // wParam a view: reload it and its related views
#define WM_GOODS_SWITCH_MODE 0x046E    // wParam 1 thumbnails, 0 the report
// From the report tabs to the shop frame: wParam the navigation item of the selected tab.
#define WM_GOODS_SELECT_SHORTCUT 0x1212

// The views (item_state classes) with a report of their own.
#define GOODS_VIEW_LOCAL 1
#define GOODS_VIEW_UPLOADED 8
#define GOODS_VIEW_WAREHOUSE 4080
#define GOODS_VIEW_ONSALE 8192
#define GOODS_VIEW_ONSALE_FILTERED 0x4000
#define GOODS_VIEW_MULTI 0x10000

// Windows of the item-list frame.
#define ID_GOODS_TABS 32845
#define ID_GOODS_DETAIL_PANE 32831
#define IDR_GOODS_REPORT_TOOLBAR 173
#define IDR_GOODS_ICON_TOOLBAR 195

// The report toolbar's buttons.
#define ID_GOODSBAR_CHECKALL 32812
#define ID_GOODSBAR_INVERTALL 32813
#define ID_GOODSBAR_CHECKSELECTED 32792
#define ID_GOODSBAR_INVERTSELECTED 32811
#define ID_GOODSBAR_COPY 32822
#define ID_GOODSBAR_PASTE 32823
#define ID_GOODSBAR_REFRESH 32815
#define ID_GOODSBAR_GROUPBOX 32817
#define ID_GOODSBAR_FILTER 32818
#define ID_GOODSBAR_FIELDS 32821
#define ID_GOODSBAR_THUMBNAILS 32957

// The thumbnail frame's commands, panes and timers.
#define ID_ICON_ZOOM_DEFAULT 32964
#define ID_ICON_ZOOM_IN 32965
#define ID_ICON_ZOOM_OUT 32966
#define ID_ICON_REFRESH 32967
#define ID_ICON_BATCHEDIT 32968
#define ID_ICON_CLOSE 32969
#define ID_ICON_BACK_TO_REPORT 32979
#define ID_ICON_PANE_INFO 59537
#define ID_ICON_PANE_PREVIOUS 59527
#define ID_ICON_PANE_PAGES 59536
#define ID_ICON_PANE_NEXT 59529
#define ID_ICON_PANE_PROGRESS 59538
#define ICON_TIMER_RELAYOUT 107
#define ICON_TIMER_RECOMPUTE 108
#define ICON_TIMER_LOADPAGE 109
// Posted by the report frame to itself: repopulate the reports that changed rows.
#define WM_GOODSFRAME_REPOPULATE 0x0504

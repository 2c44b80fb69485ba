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

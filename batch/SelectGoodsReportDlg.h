#pragma once
// The item picker: the one window through which a tool lets the seller choose items out of
// a set the tool describes by a query on the user database (whole rows of table items). It
// shows them in the item report beside the shop's categories, or as thumbnails, lets the
// seller tick rows and confirm with "保存选择". Although a frame (it holds a splitter, a bar
// and the thumbnail frame), it runs modally over its owner.
//
// Caller protocol: construct, SetQuery, DoModal; on 1 read GetSelectedItems (empty: nothing
// was ticked, and the caller does nothing); destroy.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"

class CGoodsICONFrame;
class CSelectGoodsReportFrame;

#define ID_SELECTGOODS_SAVE 13622

class CSelectGoodsReportDlg : public CFrameWnd {
  DECLARE_DYNAMIC(CSelectGoodsReportDlg)

 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr int kBottomHeight = 30;

  CSelectGoodsReportDlg();
  ~CSelectGoodsReportDlg() override;

  // Creates the picker (800 x 600, centred, over the owner), runs it modally and destroys it.
  // The owner is disabled meanwhile (when it was enabled) and active again afterwards. 1 when
  // the seller saved, 0 when the window was closed or could not be made, -1 when an
  // exception ended the loop.
  int DoModal(const char* title, CWnd* owner);

  // Before DoModal: the query of the offered items, and whether the category tree shows.
  void SetQuery(const char* sql) { m_strQuery = sql ? sql : ""; }
  void SetShowTree(BOOL show) { m_bShowTree = show; }
  // The chosen items after a save; items in it before DoModal start ticked.
  CArray<CGoodsNumIID>& GetSelectedItems() { return m_selected; }
  // 0 before the window exists, 1 the list, 2 the thumbnails.
  int GetViewMode() const { return m_nViewMode; }
  CSelectGoodsReportFrame* GetChildFrame() const { return m_pChildFrame; }
  CGoodsICONFrame* GetIconFrame() const { return m_pIconFrame; }

  // The picker's own layout (it has no bars): the frames over all but the bottom 30 pixels,
  // the status text in them and the button at their right.
  void RecalcLayout(BOOL bNotify = TRUE) override;
  // The caller owns the object.
  void PostNcDestroy() override {}

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  // Closing ends the loop with 0.
  void OnClose();
  // "保存选择": the ticked items of the list or the thumbnails; the loop ends with 1.
  void OnSave();
  // 0x46E: wParam non-zero shows the thumbnails, zero the list; the ticks go along.
  LRESULT OnSwitchMode(WPARAM wParam, LPARAM lParam);
  // 0x3332 from the report: the item's detail window over the picker.
  LRESULT OnOpenDetail(WPARAM wParam, LPARAM lParam);

 private:
  void ShowThumbnails();
  void ShowList();

  CArray<CGoodsNumIID> m_selected;
  CString m_strQuery;
  BOOL m_bShowTree = TRUE;
  int m_nViewMode = 0;
  CSelectGoodsReportFrame* m_pChildFrame = nullptr;
  CGoodsICONFrame* m_pIconFrame = nullptr;
  CStatic m_wndStatus;
  CButton m_wndSave;
};

#pragma once
// CBatchUpdateGoodsTitleTabView: what the seven views of the title and sell-point sub-frame
// share: the batch editor that runs their callbacks over the loaded items (handed on by the
// sub-frame once it is a tab) and the edit target, which the sub-frame gives each view before
// its initial update and which then stays: 0 the items' titles, 1 their sell points.

#include "platform/base/String.h"
#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

class CBatchUpdateGoodsTitleTabView : public CFormView {
  DECLARE_DYNAMIC(CBatchUpdateGoodsTitleTabView)

 public:
  enum EditTarget { kTitle = 0, kSellPoint = 1 };

  // Styles of the controls in the views' templates.
  static constexpr DWORD kBoxStyle = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
  static constexpr DWORD kRadioStyle = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
  static constexpr DWORD kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
  static constexpr DWORD kLabelStyle = SS_LEFT | WS_VISIBLE;
  static constexpr DWORD kLineStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
  static constexpr DWORD kTextBoxStyle =
      ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

  explicit CBatchUpdateGoodsTitleTabView(UINT nIDTemplate) : CFormView(nIDTemplate) {}

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  CBatchUpdateGoodsFrame* GetBatchFrame() const { return m_pBatchFrame; }
  void SetEditTarget(int target) { m_nEditTarget = target; }
  int GetEditTarget() const { return m_nEditTarget; }

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nEditTarget = kTitle;

 protected:
  void DoDataExchange(CDataExchange*) override {}
  // The batch editor's apply-to-all with the callback of the edit target and this view as its
  // argument; nothing before the view has its batch editor.
  void ApplyToAllGoods(BOOL (*titleCallback)(CGoodsInfo*, void*), BOOL (*sellPointCallback)(CGoodsInfo*, void*));
  // An information box (or a plain one), as every check of these views shows it.
  static void Tell(LPCSTR text, BOOL information = TRUE);
  // The text of a control as typed (no trimming).
  CString ItemText(int id) const;
  // Moves a control (pixels, in the view's client area); nothing for a missing one.
  void Place(int id, int x, int y, int cx, int cy);
};

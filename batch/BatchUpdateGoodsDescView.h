#pragma once
// CBatchUpdateGoodsDescView: what the views of the batch editor's description tabs share: the
// batch editor frame that runs their operations over the loaded items (set after creation),
// the description mode copied from the description sub-frame (0: the operations edit the
// PC description, 1: the wireless description), the 执行 button and the checks of its handler.

#include "batch/BatchUpdateGoodsFrame.h"
#include "platform/ui/FormView.h"

class CBatchUpdateGoodsDescView : public CFormView {
  DECLARE_DYNAMIC(CBatchUpdateGoodsDescView)

 public:
  enum Id : int { kExecute = 1003 };
  // The longest text the description edits take.
  enum { kMostDescChars = 65536 };

  explicit CBatchUpdateGoodsDescView(UINT nIDTemplate) : CFormView(nIDTemplate) {}

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  CBatchUpdateGoodsFrame* GetBatchFrame() const { return m_pBatchFrame; }
  void SetViewMode(int mode) { m_nDescMode = mode; }
  int GetViewMode() const { return m_nDescMode; }

  // The 执行 button: checks the texts and options, keeps them and runs the operation.
  virtual void OnExecute() = 0;

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nDescMode = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  void OnExecuteClicked() { OnExecute(); }
  void OnSize(UINT nType, int cx, int cy);
  // Places the controls for a client of cx x cy; called only once the controls exist.
  virtual void LayoutControls(int cx, int cy) = 0;

  // The edit's text; when it is empty, the message (information icon, the application's
  // caption) and FALSE.
  BOOL ReadRequiredText(int id, CString& text, const char* message);
  // 1 when the box is ticked, else 0.
  int IsTicked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; }
  // Runs the PC form of the operation in description mode 0, the wireless form otherwise.
  void RunOperation(BatchGoodsCallback pcForm, BatchGoodsCallback wirelessForm);
  void LimitEdit(int id, int chars);
  void PlaceControl(int id, int x, int y, int cx, int cy);
  // 执行: 120 x 20 pixels, 5 pixels off the right and bottom edges.
  void PlaceExecuteButton(int cx, int cy) { PlaceControl(kExecute, cx - 125, cy - 25, 120, 20); }
};

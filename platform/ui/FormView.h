// CFormView: a scrolled view whose contents are the controls of a dialog template (laid out
// in dialog units with the template's font). Its members and controls meet through
// DoDataExchange; OnInitialUpdate fills the controls (UpdateData(FALSE)).
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ScrollView.h"

class CFormView : public CScrollView {
 public:
  explicit CFormView(UINT nIDTemplate);
  ~CFormView() override;

  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, void* pContext = nullptr) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;

  UINT GetTemplateId() const { return m_nIDTemplate; }

  DECLARE_DYNAMIC(CFormView)

 protected:
  UINT m_nIDTemplate;
  HFONT m_hFont = nullptr;
};

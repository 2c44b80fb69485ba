// The common font and colour dialogs, as the program's own small dialogs in Chinese: the font
// dialog offers the display's font families (EnumFontFamilies), a style, a size in points and,
// with CF_EFFECTS, strike-out, underline and a colour; the colour dialog offers the basic
// colours and red, green and blue values. Both are modal (tests answer them through the modal
// dialog hook of Dialog.h).
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

#define CF_SCREENFONTS 0x00000001L
#define CF_EFFECTS 0x00000100L
#define CF_INITTOLOGFONTSTRUCT 0x00000040L
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// The display's font families, once each, in the order the system lists them; the callback
// gets a LOGFONT naming each (lfFaceName) and returns 0 to stop. The last callback's answer
// (1 when there was none). lpszFamily non-NULL: only that family.
typedef int (*FONTENUMPROC)(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD fontType, LPARAM lParam);
int EnumFontFamilies(HDC hdc, LPCSTR lpszFamily, FONTENUMPROC proc, LPARAM lParam);

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = nullptr;
  LOGFONT* lpLogFont = nullptr;
  INT iPointSize = 0;  // tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
};

class CFontDialog : public CDialog {
 public:
  enum Control { kFace = 1136, kStyle = 1137, kSize = 1138, kStrikeOut = 1040, kUnderline = 1041, kColor = 1139 };
  explicit CFontDialog(const LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

  INT_PTR DoModal() override;
  void GetCurrentFont(LOGFONT* lplf) const { *lplf = m_lf; }
  CString GetFaceName() const { return m_lf.lfFaceName; }
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  BOOL IsBold() const { return m_lf.lfWeight >= FW_BOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic; }
  BOOL IsUnderline() const { return m_lf.lfUnderline; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut; }
  COLORREF GetColor() const { return m_cf.rgbColors; }

  CHOOSEFONT m_cf;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  LOGFONT m_lf{};
};

class CColorDialog : public CDialog {
 public:
  enum Control { kBasic = 1150, kRed = 706, kGreen = 707, kBlue = 708 };
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  COLORREF GetColor() const { return m_color; }

  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBasicChange();

 private:
  COLORREF m_color;
};

// The basic colours both dialogs offer, with their names.
struct UiNamedColor {
  LPCSTR name;
  COLORREF color;
};
const std::vector<UiNamedColor>& UiBasicColors();

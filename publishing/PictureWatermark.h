#pragma once
// The watermark of picture files: "markwater.ini" in the program folder, section [water]
// (filename: the watermark picture, imgreverse and waterstretch, both 0 by default), laid
// over a picture file through a temporary file. Nothing in the program calls it yet.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CPictureWatermark {
 public:
  // Reads the settings file; the watermark is off when its picture does not load.
  void Load(const char* iniPath);
  BOOL IsOn() const { return m_on; }
  // Pads the file onto a white square first when asked (keeping 3:4 pictures with keep34),
  // then lays the watermark over it; 1 when the file was rewritten with the watermark.
  int Apply(const char* path, BOOL padFirst, BOOL keep34) const;

 private:
  BOOL m_on = FALSE;
  CString m_picture;
  int m_reverse = 0;
  int m_stretch = 0;
};

// The program's watermark, read from the program folder once per run.
const CPictureWatermark& ProgramWatermark();

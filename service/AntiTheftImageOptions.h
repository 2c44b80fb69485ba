#pragma once
// The options of an anti-theft picture task, read from the task's XML parameter
// ("xmlparams") by the task runner and handed to the picture steps.

#include "platform/base/String.h"

struct CAntiTheftImageOptions {
  int imgreverse = 0;         // 1: mirror the picture left to right
  int gifimg = 0;             // 1: make an animated two-frame GIF
  unsigned gifmulpictype = 0; // non-zero: the GIF's second frame is mulfilepath, else the picture itself
  unsigned buildimgtype = 0;  // bits: 1 main pictures, 2 property pictures
  CString waterfilepath;      // the overlay or watermark picture
  CString mulfilepath;
};

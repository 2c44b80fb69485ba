// The file that goes up for a picture the marketplace wants square: the seller's file itself
// when it is square (or 3:4) already, else a padded copy in the temporary folder. The seller's
// file is never changed, and a picture that needs nothing is not copied. Whether it keeps its
// ratio is the caller's answer (IServiceHost::PictureKeepsRatio), which also tells that the
// file is a picture, so the caller needs no other look at it then.
#pragma once

#include "foundation/TempFileWithExtension.h"
#include "platform/base/String.h"

#include <memory>

class CPaddedPictureFile {
 public:
  CPaddedPictureFile(const CString& path, bool keepsRatio);
  // The file to send; empty when the copy to pad could not be made.
  const CString& Path() const { return m_path; }

 private:
  std::unique_ptr<CTempFileWithExtension> m_copy;
  CString m_path;
};
